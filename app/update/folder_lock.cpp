#include "app/update/folder_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <thread>

namespace horavel {

namespace {
constexpr const char* kLockName = ".update-lock";
constexpr auto kPoll = std::chrono::milliseconds(50);

// Tries tryLock until it succeeds, the deadline passes or cancel turns true.
template <typename TryLock>
bool WaitFor(TryLock tryLock, std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancel) {
  while (!tryLock()) {
    if ((cancel && cancel->load()) || std::chrono::steady_clock::now() + kPoll > deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}
}  // namespace

#ifdef _WIN32

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::steady_clock::time_point deadline,
                       const std::atomic<bool>* cancel) {
  const std::wstring path = (folder / kLockName).wstring();
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  handle_ = h;
  locked_ = WaitFor(
      [h] {
        OVERLAPPED whole{};
        return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole) != 0;
      },
      deadline, cancel);
}

FolderLock::~FolderLock() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));  // also releases the lock
}

#else

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::steady_clock::time_point deadline,
                       const std::atomic<bool>* cancel) {
  // Each lock opens the file anew: flock locks of separate opens exclude
  // each other also between threads of one process.
  fd_ = ::open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  locked_ = WaitFor([this] { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }, deadline, cancel);
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // also releases the lock
}

#endif

}  // namespace horavel
