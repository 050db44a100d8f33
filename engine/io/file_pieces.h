// Reading pieces of a file by offset, for a reader that knows where its
// lines lie: only the bytes asked for are read, nothing is mapped.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace horavel {

class FilePieces {
 public:
  // Opens a regular file; Open() is false for anything else (a missing or
  // unreadable file, a folder, a pipe: nothing waits for a writer).
  explicit FilePieces(const std::filesystem::path& path);
  ~FilePieces();
  FilePieces(const FilePieces&) = delete;
  FilePieces& operator=(const FilePieces&) = delete;

  bool Open() const { return open_; }
  std::size_t Size() const { return size_; }
  // The bytes [start, end) of the file into piece; false when they cannot
  // all be read.
  bool Read(std::size_t start, std::size_t end, std::string& piece);
  // The whole file, when it has at most limit bytes.
  bool ReadAll(std::string& text, std::size_t limit);

 private:
  bool open_ = false;
  std::size_t size_ = 0;
#ifndef _WIN32
  int fd_ = -1;
#else
  std::FILE* file_ = nullptr;
#endif
};

}  // namespace horavel
