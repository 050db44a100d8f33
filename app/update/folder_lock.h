// An exclusive lock on a folder, held while one update check changes it, so
// that two checks (two threads, or two processes) never install at once. The
// lock is a hidden file in the folder; the operating system drops it when the
// holder ends, even by a crash.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>

namespace horavel {

class FolderLock {
 public:
  // Waits until the lock is free, but not past deadline, nor once cancel
  // turns true. Locked() is false when the lock file cannot be opened or the
  // wait ended first.
  explicit FolderLock(const std::filesystem::path& folder,
                      std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max(),
                      const std::atomic<bool>* cancel = nullptr);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool Locked() const { return locked_; }

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  bool locked_ = false;
};

}  // namespace horavel
