/*
 * Reads byte ranges of a regular file on demand. The constructor opens the file and records its
 * size once; Read fetches any [start, end) within that size; ReadAll is Read over the whole
 * recorded size, under a limit. On POSIX a descriptor with pread is used, so each read carries its
 * own offset and needs no seek. Elsewhere a stdio stream is positioned before each read.
 */
#include "engine/io/file_pieces.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace horavel {

#ifndef _WIN32
FilePieces::FilePieces(const std::filesystem::path& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return;
  size_ = static_cast<std::size_t>(info.st_size);
  open_ = true;
}

FilePieces::~FilePieces() {
  if (fd_ >= 0) ::close(fd_);
}

bool FilePieces::Read(std::size_t start, std::size_t end, std::string& piece) {
  piece.clear();
  if (!open_ || start > end || end > size_) return false;
  piece.resize(end - start);
  // pread may return fewer bytes than asked, so the loop resumes at the offset reached. Zero (end
  // of file, such as a file that shrank after its size was taken) or an error ends with false.
  for (std::size_t got = 0; got < piece.size();) {
    const ssize_t n = ::pread(fd_, piece.data() + got, piece.size() - got, static_cast<off_t>(start + got));
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}
#else
FilePieces::FilePieces(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  size_ = static_cast<std::size_t>(std::filesystem::file_size(path, ec));
  file_ = _wfopen(path.c_str(), L"rb");
  open_ = !ec && file_ != nullptr;
}

FilePieces::~FilePieces() {
  if (file_) std::fclose(file_);
}

bool FilePieces::Read(std::size_t start, std::size_t end, std::string& piece) {
  piece.clear();
  if (!open_ || start > end || end > size_ || _fseeki64(file_, static_cast<long long>(start), SEEK_SET) != 0)
    return false;
  piece.resize(end - start);
  return std::fread(piece.data(), 1, piece.size(), file_) == piece.size();
}
#endif

bool FilePieces::ReadAll(std::string& text, std::size_t limit) {
  return size_ <= limit && Read(0, size_, text);
}

}  // namespace horavel
