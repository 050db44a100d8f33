#include "app/update/folder_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace horavel {

namespace {
constexpr const char* kLockName = ".update-lock";
}

#ifdef _WIN32

FolderLock::FolderLock(const std::filesystem::path& folder) {
  const std::wstring path = (folder / kLockName).wstring();
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  handle_ = h;
  OVERLAPPED whole{};
  locked_ = LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

FolderLock::~FolderLock() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));  // also releases the lock
}

#else

FolderLock::FolderLock(const std::filesystem::path& folder) {
  // Each lock opens the file anew: flock locks of separate opens exclude
  // each other also between threads of one process.
  fd_ = ::open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  locked_ = rc == 0;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // also releases the lock
}

#endif

}  // namespace horavel
