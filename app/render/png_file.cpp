/*
 * Writes the picture as a PNG to a temporary sibling of out, then commits the temporary over out,
 * so out is never partly written.
 */
#include "app/render/png_file.h"

#include <QImage>

#include "app/files/atomic_file.h"

namespace horavel {

bool SavePngAtomically(const QImage& picture, const std::filesystem::path& out, std::string& error) {
  const std::filesystem::path temporary = TemporarySibling(out);
  if (!picture.save(QString::fromStdString(temporary.string()), "PNG")) {
    std::error_code ignored;
    // Any failure to remove the temporary is ignored: the failed write is the error that is
    // reported.
    std::filesystem::remove(temporary, ignored);
    error = "cannot write " + out.string();
    return false;
  }
  return CommitTemporary(temporary, out, error);
}

}  // namespace horavel
