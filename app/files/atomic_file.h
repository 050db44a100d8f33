// Atomic replacement of files: the new content is written to a temporary file
// in the same folder, flushed to disk and renamed over the old file, so that a
// crash or power cut leaves either the old or the new file, never a mix.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace horavel {

// A fresh name in the same folder as path, hidden and unlikely to collide
// (".<name>.tmp-<pid>-<n>").
std::filesystem::path TemporarySibling(const std::filesystem::path& path);

// Whether name is one TemporarySibling makes, by a process no longer running
// (left by a crash or a power cut: safe to remove).
bool IsStaleTemporary(const std::string& name);

// Flushes temp to disk and renames it over path. On failure temp is removed
// and error says why.
bool CommitTemporary(const std::filesystem::path& temp, const std::filesystem::path& path,
                     std::string& error);

// Writes bytes to path atomically; creates missing parent folders.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& error);

}  // namespace horavel
