/*
 * Reads and writes one section of an INI file. Bytes are decoded as UTF-16LE when they start with
 * its mark, otherwise as UTF-8, line by line. Only key=value lines inside the chosen section are
 * kept, in file order, with a lookup that ignores ASCII case. Saving writes that section alone as
 * UTF-16LE with CRLF, through an atomic replace. Free functions read numbers from setting text
 * leniently and format them with six significant digits.
 */
#include "app/settings/kvinifile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

#include "app/files/atomic_file.h"
#include "engine/time/utf.h"

namespace horavel {

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Cuts to the longest value a read can return without splitting a surrogate pair.
std::u16string_view CutValue(std::u16string_view value) {
  if (value.size() <= KvInifile::kMaxValueLength) return value;
  std::size_t n = KvInifile::kMaxValueLength;
  // If the last kept unit would be a high surrogate, it is dropped too, so a pair is never split
  // and the value ends one unit short of the limit.
  if (value[n - 1] >= 0xD800 && value[n - 1] <= 0xDBFF) --n;
  return value.substr(0, n);
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only ASCII letters are folded; other characters stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool EqualNoCase(std::u16string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t ca = a[i];
    // The byte is widened as unsigned, so bytes above 0x7F do not become negative before the
    // comparison.
    char16_t cb = static_cast<unsigned char>(b[i]);
    if (ca >= u'a' && ca <= u'z') ca = ca - u'a' + u'A';
    if (cb >= u'a' && cb <= u'z') cb = cb - u'a' + u'A';
    if (ca != cb) return false;
  }
  return true;
}

// Calls line(text) for every line of the file, decoded to UTF-16.
template <typename LineFunction>
void ForEachLine(std::string_view bytes, LineFunction line) {
  // An FF FE start selects UTF-16LE. Anything else is read as UTF-8, with an optional EF BB BF
  // mark removed.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {  // an odd last byte is dropped
      // Each pair of bytes is low byte then high byte: 41 00 gives u'A'.
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                    static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    std::size_t start = 0;
    // The loop runs up to start == size, so a final empty line is passed on. CR and LF each end a
    // line, so CRLF gives an extra empty line, which Parse skips.
    while (start <= text.size()) {
      std::size_t end = text.find_first_of(u"\r\n", start);
      if (end == std::u16string::npos) end = text.size();
      line(std::u16string_view(text).substr(start, end - start));
      start = end + 1;
    }
    return;
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    line(FromUtf8(bytes.substr(start, end - start)));
    start = end + 1;
  }
}

bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return false;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  // Quotes are added when blanks at either end would be trimmed on reading, or when the value is
  // already enclosed in quotes. A stored "x" with its quotes is written as ""x"" and reads back as
  // "x" with its quotes.
  return blank(value.front()) || blank(value.back()) ||
         (value.size() >= 2 && value.front() == '"' && value.back() == '"');
}

void AppendUtf16Le(std::string& out, std::u16string_view text) {
  for (char16_t c : text) {
    // The low byte goes first, matching the FF FE mark written by Bytes.
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
}

}  // namespace

KvInifile::KvInifile(std::filesystem::path path, std::string_view section)
    : path_(std::move(path)), section_(section) {}

bool KvInifile::Load() {
  std::string bytes;
  // Parse runs on whatever bytes came back, so even a failed read replaces the old entries.
  const bool read = ReadWholeFile(path_, kMaxFileBytes, bytes, &loadFailure_);
  Parse(bytes);
  return read;
}

void KvInifile::Parse(std::string_view bytes) {
  entries_.clear();
  index_.clear();
  hasSection_ = false;
  // heldNothing_ stays true only when every line is blank.
  heldNothing_ = true;
  bool inSection = false;
  ForEachLine(bytes, [&](std::u16string_view line) {
    line = Trim(line);
    if (line.empty()) return;
    heldNothing_ = false;
    // A comment line has already cleared heldNothing_ above.
    if (line.front() == u';') return;
    if (line.front() == u'[') {
      std::u16string_view name = line.substr(1);
      // The name runs to the first ']' or to the end of the line and is trimmed: '[ Main ]' gives
      // Main, matched without regard to ASCII case.
      name = Trim(name.substr(0, name.find(u']')));
      // Another header ends the section; a later header with the same name resumes it, adding keys
      // not yet seen.
      inSection = EqualNoCase(name, section_);
      hasSection_ = hasSection_ || inSection;
      return;
    }
    const std::size_t equals = line.find(u'=');
    if (!inSection || equals == std::u16string_view::npos) return;
    const std::u16string_view key = Trim(line.substr(0, equals));
    std::u16string_view value = Trim(line.substr(equals + 1));
    if (key.empty()) return;
    // One enclosing pair of quotes is removed, undoing what Bytes adds.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
      value = value.substr(1, value.size() - 2);
    }
    std::string keyText = ToUtf8(key);
    // Duplicates are found regardless of ASCII case, so the first spelling and first value are
    // kept.
    if (Find(keyText)) return;  // the first line of a key counts
    Add(std::move(keyText), ToUtf8(CutValue(value)));
  });
}

KvInifile::Entry* KvInifile::Find(std::string_view key) {
  // Looks up the upper-cased key; the entry itself keeps the spelling it was added with.
  const auto it = index_.find(UpperAscii(key));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

const KvInifile::Entry* KvInifile::Find(std::string_view key) const {
  const auto it = index_.find(UpperAscii(key));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

void KvInifile::Add(std::string key, std::string value) {
  // Maps to the new entry's position before push_back. entries_ is only ever appended to or
  // cleared together with index_, so stored positions stay valid.
  index_.emplace(UpperAscii(key), entries_.size());
  entries_.push_back({std::move(key), std::move(value)});
}

bool KvInifile::Contains(std::string_view key) const {
  return Find(key) != nullptr;
}

std::string KvInifile::ReadString(std::string_view key, std::string_view fallback) const {
  const Entry* entry = Find(key);
  return entry ? entry->value : std::string(fallback);
}

void KvInifile::WriteString(std::string_view key, std::string_view value) {
  std::u16string text = FromUtf8(value);
  for (char16_t& c : text) {
    // Line breaks become spaces, so a value can never split into extra lines when saved.
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  // The cut is made in UTF-16, so the limit counts UTF-16 units, as on reading.
  std::string stored = ToUtf8(CutValue(text));
  if (Entry* entry = Find(key)) {
    entry->value = std::move(stored);
  } else {
    // New keys go to the end in the spelling given here.
    Add(std::string(key), std::move(stored));
  }
}

void KvInifile::WriteNumber(std::string_view key, double value) {
  WriteString(key, FormatIniNumber(value));
}

void KvInifile::WriteBool(std::string_view key, bool value) {
  // Booleans are stored as 1 and 0.
  WriteString(key, value ? "1" : "0");
}

std::string KvInifile::Bytes() const {
  // Starts with the UTF-16LE mark that ForEachLine recognises, then the section header, then the
  // entries in insertion order.
  std::string out = "\xFF\xFE";
  std::u16string header(1, u'[');
  header += FromUtf8(section_);
  header += u"]\r\n";
  AppendUtf16Le(out, header);
  for (const Entry& entry : entries_) {
    const std::string value = NeedsQuotes(entry.value) ? '"' + entry.value + '"' : entry.value;
    AppendUtf16Le(out, FromUtf8(entry.key + '=' + value) + u"\r\n");
  }
  return out;
}

bool KvInifile::Save(std::string& error) const {
  // Through symbolic links to the file they lead to (a settings file kept
  // elsewhere and linked here stays where it is).
  std::filesystem::path target = path_;
  std::error_code ec;
  // Follows up to 40 links, resolving a relative target against the link's folder: /a/tz.ini ->
  // ../b/tz.ini becomes /a/../b/tz.ini. On a read error the last path reached is written.
  for (int hop = 0; hop < 40 && std::filesystem::is_symlink(target, ec); ++hop) {
    const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return WriteFileAtomically(target, Bytes(), error);
}

int IniTextToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  // Digits saturate at INT_MAX+1, so long input cannot overflow. "-2147483648" gives INT_MIN,
  // "99999999999" gives INT_MAX, trailing non-digits are ignored ("12ab" gives 12), and text with
  // no digits gives 0.
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(value * 10 + (text[i] - '0'), kLimit);
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

double IniTextToDouble(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  text.remove_prefix(i);
  bool plus = false;
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    plus = true;
  }
  // from_chars accepts no '+', so the sign is removed here; "+-5" gives 0.
  if (text.empty() || (plus && text.front() == '-')) return 0.0;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  // Failed parses and infinities or NaNs give 0. Text after the number is ignored, so "1.5x" gives
  // 1.5.
  if (ec != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

std::string FormatIniNumber(double value) {
  char buffer[64];
  // General form with 6 significant digits: 0.1 gives "0.1" and 1234567 gives "1.23457e+06".
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace horavel
