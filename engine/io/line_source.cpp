#include "engine/io/line_source.h"

#include <cstring>

namespace horavel {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t kBlock = 1 << 16;

// Takes the line that ends at the next LF of text (or all of it), without its CR.
std::string_view TakeLine(std::string_view text, std::size_t newline) {
  std::string_view line = text.substr(0, newline);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

LineCursor::LineCursor(std::string_view text) : rest_(text) {
  if (rest_.substr(0, 3) == kUtf8Bom) rest_.remove_prefix(3);
}

bool LineCursor::Next(std::string_view& line) {
  if (rest_.empty()) return false;
  const std::size_t newline = rest_.find('\n');
  line = TakeLine(rest_, newline);
  rest_.remove_prefix(newline == std::string_view::npos ? rest_.size() : newline + 1);
  ++number_;
  return true;
}

FileLines::FileLines(const std::filesystem::path& path) : file_(std::fopen(path.string().c_str(), "rb")) {
  if (!file_) return;
  buffer_.resize(kBlock);
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
  eof_ = end_ < buffer_.size();
  if (std::string_view(buffer_.data(), end_).substr(0, 3) == kUtf8Bom) start_ = 3;
}

bool FileLines::Next(std::string_view& line) {
  if (!file_) return false;
  for (;;) {
    const char* begin = buffer_.data() + start_;
    if (const void* lf = std::memchr(begin, '\n', end_ - start_)) {
      const std::size_t length = static_cast<const char*>(lf) - begin;
      line = TakeLine(std::string_view(begin, end_ - start_), length);
      start_ += length + 1;
      ++number_;
      return true;
    }
    if (eof_) {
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
    if (buffer_.size() - end_ < kBlock / 2) buffer_.resize(buffer_.size() * 2);
    const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_.get());
    end_ += got;
    eof_ = got == 0;
  }
}

int SplitTabs(std::string_view line, std::string_view* fields, int maxFields) {
  int count = 0;
  while (count < maxFields) {
    const std::size_t tab = count + 1 < maxFields ? line.find('\t') : std::string_view::npos;
    fields[count++] = line.substr(0, tab);
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return count;
}

}  // namespace horavel
