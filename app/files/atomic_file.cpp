/*
 * Writes a file by creating a hidden sibling named with the process id and a counter, filling and
 * closing it, fsyncing it, then renaming it over the target and fsyncing the folder.
 * WriteFileAtomically runs these steps in that order through TemporarySibling and CommitTemporary.
 * IsStaleTemporary recognizes leftover siblings whose process is gone.
 */
#include "app/files/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#define getpid _getpid
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace horavel {

namespace fs = std::filesystem;

namespace {

// Shared by all threads, so two writes in one process get different names.
std::atomic<unsigned> g_counter{0};

// Makes the file's content durable before the rename publishes it.
bool FlushToDisk(const fs::path& path) {
#ifdef _WIN32
  (void)path;
  return true;
#else
  // The file is reopened by path because the caller's FILE is already closed, and fsync needs a
  // descriptor.
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
#endif
}

void FlushFolder(const fs::path& folder) {
#ifndef _WIN32
  // An empty parent means the current directory. Syncing the folder makes the rename's new entry
  // durable; failures are ignored.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#else
  (void)folder;
#endif
}

}  // namespace

fs::path TemporarySibling(const fs::path& path) {
  std::string name(1, '.');
  name += path.filename().string();
  name += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(g_counter.fetch_add(1));
  return path.parent_path() / name;
}

bool IsStaleTemporary(const std::string& name) {
  const std::size_t mark = name.rfind(".tmp-");
  // mark >= 2 requires at least one character between the leading dot and ".tmp-", as in
  // ".a.tmp-12-3".
  if (name.empty() || name[0] != '.' || mark == std::string::npos || mark < 2) return false;
  const std::string rest = name.substr(mark + 5);  // "<pid>-<n>"
  const std::size_t dash = rest.find('-');
  // Digits must stand on both sides of the first dash: "12-3" passes, "-3" and "12-" do not.
  if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) return false;
  if (rest.find_first_not_of("0123456789-") != std::string::npos) return false;
  const long pid = std::strtol(rest.c_str(), nullptr, 10);
#ifndef _WIN32
  // Signal 0 only probes the process. Only ESRCH counts as gone, so EPERM leaves the file in
  // place.
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
#else
  return pid > 0 && pid != static_cast<long>(GetCurrentProcessId());
#endif
}

bool CommitTemporary(const fs::path& temp, const fs::path& path, std::string& error) {
  std::error_code ec;
  if (!FlushToDisk(temp)) {
    error = "cannot flush " + temp.string() + ": " + std::strerror(errno);
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  FlushFolder(path.parent_path());
  return true;
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string& error) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  const fs::path temp = TemporarySibling(path);
  std::FILE* file = std::fopen(temp.string().c_str(), "wb");
  if (!file) {
    error = "cannot create " + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a failed write, so the handle is not leaked.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + temp.string() + ": " + std::strerror(errno);
    fs::remove(temp, ec);
    return false;
  }
  return CommitTemporary(temp, path, error);
}

}  // namespace horavel
