/*
 * Reads bitmap files or Qt resources whole into memory, up to a size ceiling, and hands the bytes
 * to DecodeBitmap. DecodeBitmap first validates the headers with CheckBitmapHeader, so a bitmap
 * whose claimed size exceeds the pixel cap or the file's bytes is refused before Qt reserves
 * memory for it. It then lets Qt decode the bytes and copies the result into a BMPTexture, top row
 * first. Every failure gives a null texture and, when an error string is passed, a message that
 * begins with the file or resource name.
 */
#include "ui/gl/file_texture.h"

#include <GL/gl.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <cstdint>
#include <new>
#include <string_view>

#include "engine/io/line_source.h"

namespace horavel {

namespace {

// A bitmap file is at most this large; at 4 bytes a pixel it holds the
// largest picture taken.
constexpr std::size_t kMaxBitmapBytes = 160u << 20;
// This is 2^25, about 33.5 million pixels; CheckBitmapHeader refuses any width x height above it.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 25;

// Reads little-endian, as bitmap headers are stored: the bytes 0x34 0x12 give 0x1234.
std::uint32_t U16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}
std::uint32_t U32(std::string_view bytes, std::size_t at) {
  return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

// The file and information headers (Microsoft's BITMAPFILEHEADER, then
// BITMAPCOREHEADER of 12 bytes or BITMAPINFOHEADER of 40 and its longer
// successors), checked against the file's size before a decoder reserves
// memory from what they claim. Empty when the bitmap may be decoded.
std::string CheckBitmapHeader(std::string_view bytes) {
  // Twenty-six bytes hold the file header and a whole 12-byte core header; the 40-byte form is
  // checked for its own length below.
  if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return "is not a bitmap file";
  const std::int64_t pixelsAt = U32(bytes, 10);
  const std::uint32_t headerSize = U32(bytes, 14);
  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0;
  if (headerSize == 12) {
    width = U16(bytes, 18);
    height = U16(bytes, 20);
    bits = U16(bytes, 24);
  } else if (headerSize >= 40 && bytes.size() >= 14 + std::size_t{40}) {
    // Width and height are signed in this header, so they are read as 32-bit signed values.
    width = static_cast<std::int32_t>(U32(bytes, 18));
    height = static_cast<std::int32_t>(U32(bytes, 22));  // negative: top row first
    bits = U16(bytes, 28);
    compression = U32(bytes, 30);
  } else {
    return "has an unknown bitmap header";
  }
  if (height < 0) height = -height;
  if (width <= 0 || height == 0) return "holds no pixels";
  // Each factor is below 2^31 in magnitude, so the product fits in 64 bits without overflow.
  if (width * height > kMaxPixels) {
    return "claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than is taken";
  }
  const bool runLength = compression == 1 || compression == 2;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return "has " + std::to_string(bits) + " bits a pixel";
  }
  if (compression > 3 || (compression == 1 && bits != 8) || (compression == 2 && bits != 4) ||
      (compression == 3 && bits != 16 && bits != 32)) {
    return "has a compression that bitmaps of " + std::to_string(bits) + " bits do not take";
  }
  // The pixel offset must lie past both headers and before the end of the file.
  if (pixelsAt < 14 + std::int64_t{headerSize} || pixelsAt >= static_cast<std::int64_t>(bytes.size()))
    return "has its pixels outside the file";
  if (!runLength) {
    // Every row whole, padded to 4 bytes: Qt's reader leaves the pixels of a
    // row it cannot read whole as the memory held them. (Run-length bitmaps
    // may end early: what they leave out is black.)
    const std::int64_t stride = (width * bits + 31) / 32 * 4;
    // Rows are padded to 4 bytes. For example, 10 pixels of 24 bits give (240 + 31) / 32 * 4 = 32
    // bytes a row, so a 10 x 5 bitmap needs its offset plus 160 bytes.
    const std::int64_t needed = pixelsAt + stride * height;
    if (needed > static_cast<std::int64_t>(bytes.size())) {
      return "claims " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels, more than the file holds";
    }
  }
  return {};
}

std::unique_ptr<BMPTexture> DecodeBitmap(const std::string& bytes, bool alpha, const std::string& name,
                                         std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<BMPTexture> {
    if (error != nullptr) *error = name + " " + why;
    return nullptr;
  };
  if (const std::string problem = CheckBitmapHeader(bytes); !problem.empty()) return fail(problem);
  try {
    // fromRawData wraps the string's bytes without copying them; the string outlives the decode
    // because it lives until the function returns.
    const QImage picture =
        QImage::fromData(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())), "BMP");
    if (picture.isNull()) return fail("cannot be decoded");
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull()) return fail("cannot be decoded");
    auto texture = std::make_unique<BMPTexture>();
    texture->Components = alpha ? 4 : 3;
    texture->Width = rgb.width();
    texture->Height = rgb.height();
    texture->Format = alpha ? GL_RGBA : GL_RGB;
    texture->Type = GL_UNSIGNED_BYTE;
    texture->Pixels.resize(static_cast<std::size_t>(rgb.width()) * rgb.height() * texture->Components);
    unsigned char* out = texture->Pixels.data();
    // Scan lines are walked from row 0, so Pixels begin with the picture's top row, unlike
    // LoadPictureTexture.
    for (int row = 0; row < rgb.height(); ++row) {  // top row first
      const uchar* in = rgb.constScanLine(row);
      for (int x = 0; x < rgb.width(); ++x, in += 3) {
        *out++ = in[0];
        *out++ = in[1];
        *out++ = in[2];
        if (alpha) *out++ = 255;
      }
    }
    return texture;
  } catch (const std::bad_alloc&) {
    return fail("is too large to hold in memory");
  }
}

}  // namespace

std::unique_ptr<BMPTexture> LoadBMPTexture(const std::filesystem::path& file, bool alpha,
                                           std::string* error) {
  std::string bytes;
  ReadFailure failure = ReadFailure::None;
  if (!ReadWholeFile(file, kMaxBitmapBytes, bytes, &failure)) {
    if (error != nullptr) *error = file.string() + " " + ReadFailureText(failure);
    return nullptr;
  }
  return DecodeBitmap(bytes, alpha, file.string(), error);
}

std::unique_ptr<BMPTexture> LoadResourceTexture(const QString& name, bool alpha, std::string* error) {
  // A leading ':' is kept, a leading '/' gets ':' put before it, and any other name gets ':/'. So
  // "textures/wood.bmp" and "/textures/wood.bmp" both become ":/textures/wood.bmp".
  const QString path = name.startsWith(QLatin1Char(':'))   ? name
                       : name.startsWith(QLatin1Char('/')) ? QLatin1Char(':') + name
                                                           : QStringLiteral(":/") + name;
  QFile resource(path);
  if (!resource.open(QIODevice::ReadOnly)) {
    if (error != nullptr) *error = "resource " + path.toStdString() + " does not exist";
    return nullptr;
  }
  // The size is checked before readAll, which keeps resources under the same ceiling as files on
  // disk.
  if (resource.size() > static_cast<qint64>(kMaxBitmapBytes)) {
    if (error != nullptr) *error = "resource " + path.toStdString() + " is too large";
    return nullptr;
  }
  const QByteArray data = resource.readAll();
  return DecodeBitmap(data.toStdString(), alpha, "resource " + path.toStdString(), error);
}

}  // namespace horavel
