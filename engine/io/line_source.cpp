/*
 * Splits text into lines from three kinds of source: a string in memory (LineCursor), a file read
 * in growing blocks (FileLines), and a whole file mapped or read at once (FileText) that a
 * LineCursor can then walk. Files are opened through OpenRegularFile. A leading UTF-8 byte-order
 * mark is dropped only at the very start, and each line is cut at LF, with TakeLine removing one
 * trailing CR. ReadWholeFile, its failure texts and SplitTabs are shared helpers for the data-file
 * readers.
 */
#include "engine/io/line_source.h"

#include <algorithm>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace horavel {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// FileLines first reads one block of this size, and later doubles its buffer whenever less than
// half a block is free.
constexpr std::size_t kBlock = 1 << 16;

// Takes the line that ends at the next LF of text (or all of it), without its CR.
std::string_view TakeLine(std::string_view text, std::size_t newline) {
  // With newline npos, substr keeps the whole text. Only one CR is removed, so "a\r\r" gives
  // "a\r".
  std::string_view line = text.substr(0, newline);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// From p, the start of a line that begins with comment or is empty, the start
// of the next line that does neither (end when there is none), counting the
// lines passed over in count.
const char* PassOver(const char* p, const char* end, char comment, int& count) {
  // Each pass moves to just after the next LF and counts one line. It stops at the first line that
  // starts with neither comment nor LF. A CRLF blank line starts with CR, so it is not passed over
  // here and comes out of Next as an empty line.
  while (p < end) {
    const void* found = std::memchr(p, '\n', end - p);
    p = found ? static_cast<const char*>(found) + 1 : end;
    ++count;
    if (p < end && *p != comment && *p != '\n') return p;
  }
  return end;
}

}  // namespace

LineCursor::LineCursor(std::string_view text) : text_(text) {
  // Only the first three bytes are checked; a mark later in the text stays part of its line.
  if (text_.substr(0, 3) == kUtf8Bom) offset_ = 3;
}

bool LineCursor::Next(std::string_view& line) {
  if (offset_ >= text_.size()) return false;
  const char* begin = text_.data() + offset_;
  const std::size_t left = text_.size() - offset_;
  const void* lf = std::memchr(begin, '\n', left);
  // Without a further LF the rest is the last line, and offset_ moves to the end, so the next call
  // returns false. A text ending in LF therefore yields no empty last line.
  const std::size_t length = lf ? static_cast<const char*>(lf) - begin : left;
  line = TakeLine(std::string_view(begin, length), std::string_view::npos);
  offset_ += lf ? length + 1 : length;
  ++number_;
  return true;
}

bool LineCursor::NextSkipping(char comment, std::string_view& line) {
  const char* const end = text_.data() + text_.size();
  const char* p = text_.data() + offset_;
  if (p < end && (*p == comment || *p == '\n')) p = PassOver(p, end, comment, number_);
  offset_ = p - text_.data();
  return Next(line);
}

void LineCursor::Seek(std::size_t offset, int number) {
  // An offset beyond the text is clamped to its end, so the next Next returns false.
  offset_ = std::min(offset, text_.size());
  number_ = number;
}

std::FILE* OpenRegularFile(const std::filesystem::path& path) {
#ifndef _WIN32
  // O_NONBLOCK lets open return at once on a FIFO with no writer. fstat on the same descriptor
  // then rejects anything that is not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  // Once fdopen succeeds, the stream owns the descriptor and fclose closes it; on failure the
  // descriptor is closed here.
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) ::close(fd);
  return file;
#else
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  return _wfopen(path.c_str(), L"rb");
#endif
}

FileLines::FileLines(const std::filesystem::path& path) : file_(OpenRegularFile(path)) {
  if (!file_) return;
  buffer_.resize(kBlock);
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
  // A first read shorter than the buffer already marks the end of the file.
  eof_ = end_ < buffer_.size();
  if (std::string_view(buffer_.data(), end_).substr(0, 3) == kUtf8Bom) start_ = 3;
}

bool FileLines::Next(std::string_view& line) {
  if (!file_) return false;
  for (;;) {
    const char* begin = buffer_.data() + start_;
    if (const void* lf = std::memchr(begin, '\n', end_ - start_)) {
      const std::size_t length = static_cast<const char*>(lf) - begin;
      // TakeLine gets the whole unread text and the LF's position, so the line stops just before
      // the LF.
      line = TakeLine(std::string_view(begin, end_ - start_), length);
      start_ += length + 1;
      ++number_;
      return true;
    }
    if (eof_) {
      // At the end of the file, any text left after the last LF is one more line; an empty
      // remainder ends the lines.
      if (start_ == end_) return false;
      line = TakeLine(std::string_view(begin, end_ - start_), std::string_view::npos);
      start_ = end_;
      ++number_;
      return true;
    }
    // Keep the partial line, make room (a line may outgrow the buffer), read on.
    std::memmove(buffer_.data(), begin, end_ - start_);
    end_ -= start_;
    start_ = 0;
    // The partial line now sits at the front. When less than half a block is free, the buffer
    // doubles so that a long line still fits. Example: a 40,000-byte partial line in a 65,536-byte
    // buffer leaves 25,536 bytes free, below 32,768, so the buffer grows to 131,072.
    if (buffer_.size() - end_ < kBlock / 2) buffer_.resize(buffer_.size() * 2);
    const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_.get());
    end_ += got;
    // Only a read that gets nothing sets eof_. The loop then comes round and returns the remaining
    // text as the last line. Moving the text invalidates the views handed out before.
    eof_ = got == 0;
  }
}

FileText::FileText(const std::filesystem::path& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenRegularFile(path), &std::fclose);
  if (!file) return;
#ifndef _WIN32
  struct stat info;
  const int fd = ::fileno(file.get());
  // Only a file with a size above zero is mapped, since mmap rejects a zero length. An empty file
  // takes the read path: its text is empty and Open() is true.
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    const auto size = static_cast<std::size_t>(info.st_size);
    // The mapping stays valid after the stream, and with it the descriptor, is closed when file
    // goes out of scope.
    void* pages = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (pages != MAP_FAILED) {
      mapping_ = pages;
      text_ = std::string_view(static_cast<const char*>(pages), size);
      open_ = true;
      return;
    }
  }
#endif
  // Not mappable (empty, or no mapping here): read it.
  char block[1 << 14];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) read_.append(block, got);
  // A read error leaves Open() false and Text() empty, even when some bytes were already read.
  if (std::ferror(file.get())) return;
  text_ = read_;
  open_ = true;
}

FileText::~FileText() {
#ifndef _WIN32
  // text_.size() is the mapped length, because on this path text_ was set from the mapping alone.
  if (mapping_) ::munmap(mapping_, text_.size());
#endif
}

bool ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes,
                   ReadFailure* failure) {
  ReadFailure ignored;
  ReadFailure& why = failure ? *failure : ignored;
  bytes.clear();
  std::error_code ec;
  // With an error code, status does not throw. A path that cannot be examined reads as not
  // existing and is reported as Missing.
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) {
    why = ReadFailure::Missing;
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenRegularFile(path), &std::fclose);
  if (!file) {
    // The status taken earlier tells a regular file that would not open (Unreadable) from a
    // folder, pipe or device (NotAFile).
    why = std::filesystem::is_regular_file(status) ? ReadFailure::Unreadable : ReadFailure::NotAFile;
    return false;
  }
  const auto size = std::filesystem::file_size(path, ec);
  // The size is checked before anything is reserved. If file_size fails, reading goes on without a
  // reservation, and the check in the loop still caps the total at maxBytes.
  if (!ec && size > maxBytes) {
    why = ReadFailure::TooLarge;
    return false;
  }
  if (!ec) bytes.reserve(static_cast<std::size_t>(size));
  char block[1 << 14];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
    if (bytes.size() + got > maxBytes) {  // grew while being read
      bytes.clear();
      why = ReadFailure::TooLarge;
      return false;
    }
    bytes.append(block, got);
  }
  if (std::ferror(file.get())) {
    bytes.clear();
    why = ReadFailure::Unreadable;
    return false;
  }
  why = ReadFailure::None;
  return true;
}

const char* ReadFailureText(ReadFailure failure) {
  switch (failure) {
    case ReadFailure::None:
      return "was read";
    case ReadFailure::Missing:
      return "does not exist";
    case ReadFailure::NotAFile:
      return "is not a regular file";
    case ReadFailure::Unreadable:
      return "cannot be read";
    case ReadFailure::TooLarge:
      return "is too large";
  }
  // Reached only for a value that is none of the enumerators.
  return "cannot be read";
}

int SplitTabs(std::string_view line, std::string_view* fields, int maxFields) {
  int count = 0;
  while (count < maxFields) {
    // The last allowed field gets no tab search, so it keeps the rest of the line, tabs included.
    // Example: "a\tb\tc" with maxFields 2 gives "a" and "b\tc"; with maxFields 5 it gives three
    // fields. maxFields 0 writes nothing and returns 0.
    const std::size_t tab = count + 1 < maxFields ? line.find('\t') : std::string_view::npos;
    fields[count++] = line.substr(0, tab);
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return count;
}

}  // namespace horavel
