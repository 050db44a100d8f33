/*
 * Keeps the state as key=value lines in a hidden file in the tz folder and reads it back. Reading
 * is lenient: unknown keys and lines without '=' are skipped, and a later line with the same key
 * wins. A file that ReadWholeFile does not deliver within kMaxStateBytes gives an empty state.
 */
#include "app/update/latest_archive_state.h"

#include <charconv>
#include <string_view>

#include "app/files/atomic_file.h"
#include "engine/io/line_source.h"

namespace horavel {

namespace {

constexpr std::size_t kMaxStateBytes = 4096;

}  // namespace

std::filesystem::path LatestArchiveStatePath(const std::filesystem::path& tzFolder) {
  return tzFolder / ".latest-archive";
}

LatestArchiveState ReadLatestArchiveState(const std::filesystem::path& tzFolder) {
  std::string bytes;
  if (!ReadWholeFile(LatestArchiveStatePath(tzFolder), kMaxStateBytes, bytes)) return {};
  LatestArchiveState state;
  std::string_view text = bytes;
  while (!text.empty()) {
    // For a last line without '\n', find returns npos; min clamps it to the text's end, and
    // remove_prefix is clamped the same way, so the loop ends.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    // Only the first '=' splits a line, so a value may itself contain '='.
    const std::string_view value = line.substr(equals + 1);
    if (key == "address") {
      state.address = value;
    } else if (key == "version") {
      state.version = value;
    } else if (key == "etag") {
      state.validators.etag = value;
    } else if (key == "modified") {
      std::int64_t seconds = 0;
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      // modified is taken only when the whole value is a positive decimal number; "17x", "-5" or
      // "0" leave it as it was.
      if (ec == std::errc() && ptr == value.data() + value.size() && seconds > 0) state.validators.modified = seconds;
    }
  }
  return state;
}

bool WriteLatestArchiveState(const std::filesystem::path& tzFolder, const LatestArchiveState& state,
                             std::string& error) {
  // One line a value: a value with a line break in it would make lines of its own.
  for (const std::string* value : {&state.address, &state.version, &state.validators.etag}) {
    if (value->find_first_of("\r\n") != std::string::npos) {
      error = "a line break in the state of the latest archive";
      return false;
    }
  }
  // A zero modified is written but skipped again on reading.
  const std::string text = "address=" + state.address + "\nversion=" + state.version +
                           "\netag=" + state.validators.etag +
                           "\nmodified=" + std::to_string(state.validators.modified) + "\n";
  return WriteFileAtomically(LatestArchiveStatePath(tzFolder), text, error);
}

}  // namespace horavel
