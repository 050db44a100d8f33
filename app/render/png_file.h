// Pictures of the command line written as PNG files.
#pragma once

#include <filesystem>
#include <string>

class QImage;

namespace horavel {

// Replaces out atomically with the picture as a PNG (with alpha when the
// picture has it). False, with error, when it cannot be written; out is then
// left as it was.
bool SavePngAtomically(const QImage& picture, const std::filesystem::path& out, std::string& error);

}  // namespace horavel
