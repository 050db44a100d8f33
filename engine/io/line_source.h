// Reading text line by line, from memory or from a file, with lines of any
// length: the one way in of every data-file reader (zoneinfo, the Sun's
// series, places and stars).
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace horavel {

// A source of lines split at LF; a CR before the LF is dropped, and so is a
// UTF-8 byte-order mark at the start. The text after the last LF is a line
// when it is not empty.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line, valid until the next call; false at the end.
  virtual bool Next(std::string_view& line) = 0;
  // The number of the line Next gave last (1 first).
  int Number() const { return number_; }

 protected:
  int number_ = 0;
};

// Lines of text in memory.
class LineCursor final : public LineSource {
 public:
  explicit LineCursor(std::string_view text);
  bool Next(std::string_view& line) override;
  // As Next, but passes over (while counting them) the lines that begin with
  // comment and the empty ones: the quick way through text of many comments.
  bool NextSkipping(char comment, std::string_view& line);
  // Where the next line starts, counted from the start of the text; Seek
  // returns there, with Number() then that of the line before it (for a
  // reader that notes where lines lie and comes back to some of them).
  std::size_t Offset() const { return offset_; }
  void Seek(std::size_t offset, int number);

 private:
  std::string_view text_;
  std::size_t offset_ = 0;
};

// The whole text of a file at once: mapped into memory where the system
// allows it (the pages are read as they are touched, and nothing is copied),
// read whole elsewhere. For files a reader scans once and then returns to.
// Only a regular file opens: a folder, a pipe or a device is a file that
// cannot be read, and opening one never waits.
class FileText {
 public:
  // Opens the file; Open() is false when it cannot be read.
  explicit FileText(const std::filesystem::path& path);
  ~FileText();
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;

  bool Open() const { return open_; }
  std::string_view Text() const { return text_; }

 private:
  bool open_ = false;
  std::string_view text_;
  void* mapping_ = nullptr;  // the mapped pages, when the text lies there
  std::string read_;         // the text, when it was read instead
};

// Lines of a file, read in blocks: a large file is never held whole. Only a
// regular file opens, as for FileText.
class FileLines : public LineSource {
 public:
  // Opens the file; Open() is false when it cannot be read.
  explicit FileLines(const std::filesystem::path& path);
  bool Open() const { return file_ != nullptr; }
  bool Next(std::string_view& line) override;

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::string buffer_;
  std::size_t start_ = 0;  // the unread text is buffer_[start_, end_)
  std::size_t end_ = 0;
  bool eof_ = false;
};

// Opens path for reading when it is a regular file, else null: a folder, a
// pipe or a device is taken for a file that cannot be read, and opening one
// never waits for a writer.
std::FILE* OpenRegularFile(const std::filesystem::path& path);

// Why a whole file could not be read, when it exists.
enum class ReadFailure { None, Missing, NotAFile, Unreadable, TooLarge };

// The whole of a regular file of at most maxBytes, read into bytes: nothing
// is reserved from a size that was not checked first. False, with the
// reason in failure (when given), for anything else.
bool ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes,
                   ReadFailure* failure = nullptr);

// The reason in words: "does not exist", "is not a regular file", ...
const char* ReadFailureText(ReadFailure failure);

// The tab-separated fields of a line: fields[i] is column i + 1. Returns the
// number of fields, at most maxFields (the last one then holds the rest).
int SplitTabs(std::string_view line, std::string_view* fields, int maxFields);

}  // namespace horavel
