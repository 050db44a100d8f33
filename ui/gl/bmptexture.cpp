/*
 * Turns pictures into texture pixels in OpenGL's row order. LoadPictureTexture converts a QImage
 * to 8-bit RGB and copies its rows bottom first. LoadJpegTexture reads a whole JPEG file and lets
 * libjpeg-turbo decode it bottom-up straight into the buffer. Both size that buffer through
 * EmptyTexture, so Components, Format and Pixels agree, and both turn an out-of-memory failure
 * into no texture rather than an exception.
 */
#include "ui/gl/bmptexture.h"

#include <GL/gl.h>
#include <turbojpeg.h>

#include <QImage>
#include <cstring>
#include <new>

#include "engine/io/line_source.h"

namespace horavel {

namespace {

// Components sets both the buffer size and Format: a 4 x 2 picture with alpha reserves 4 * 2 * 4 =
// 32 zero bytes, which the loaders then fill.
std::unique_ptr<BMPTexture> EmptyTexture(int width, int height, bool alpha) {
  auto texture = std::make_unique<BMPTexture>();
  texture->Components = alpha ? 4 : 3;
  texture->Width = width;
  texture->Height = height;
  texture->Format = alpha ? GL_RGBA : GL_RGB;
  texture->Type = GL_UNSIGNED_BYTE;
  texture->Pixels.resize(static_cast<std::size_t>(width) * height * texture->Components);
  return texture;
}

}  // namespace

std::unique_ptr<BMPTexture> LoadPictureTexture(const QImage& picture, bool alpha) {
  if (picture.isNull()) return nullptr;
  try {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    auto texture = EmptyTexture(rgb.width(), rgb.height(), alpha);
    unsigned char* out = texture->Pixels.data();
    // Walking the source rows from the last to the first puts the picture's bottom row at the
    // start of Pixels.
    for (int row = rgb.height() - 1; row >= 0; --row) {
      const uchar* in = rgb.constScanLine(row);
      if (!alpha) {
        // Without alpha, an RGB888 scan line already has the texture's layout, so the row is
        // copied whole. Only the first width * 3 bytes are taken, which leaves any scan-line
        // padding behind.
        std::memcpy(out, in, static_cast<std::size_t>(rgb.width()) * 3);
        out += static_cast<std::size_t>(rgb.width()) * 3;
        continue;
      }
      for (int x = 0; x < rgb.width(); ++x, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
      }
    }
    return texture;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The Earth's picture is about 2 MB; a JPEG many times larger is refused
// before anything is reserved for it.
constexpr std::size_t kMaxJpegBytes = 256 << 20;

std::unique_ptr<BMPTexture> LoadJpegTexture(const std::filesystem::path& file, bool alpha,
                                            std::string& error) {
  std::string bytes;
  ReadFailure failure;
  if (!ReadWholeFile(file, kMaxJpegBytes, bytes, &failure)) {
    error = failure == ReadFailure::TooLarge ? file.string() + " is too large" : "cannot open " + file.string();
    return nullptr;
  }
  tjhandle decoder = tjInitDecompress();
  if (decoder == nullptr) {
    error = "cannot start the JPEG decoder";
    return nullptr;
  }
  std::unique_ptr<BMPTexture> texture;
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()), &width, &height,
                          &subsampling, &colorspace) != 0) {
    error = file.string() + ": " + tjGetErrorStr2(decoder);
  } else {
    try {
      texture = EmptyTexture(width, height, alpha);
      // TJPF_RGBA fills the fourth byte with 255 when decoding.
      if (tjDecompress2(decoder, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()),
                        texture->Pixels.data(), width, 0, height, alpha ? TJPF_RGBA : TJPF_RGB,
                        TJFLAG_BOTTOMUP) != 0 &&
          tjGetErrorCode(decoder) == TJERR_FATAL) {
        error = file.string() + ": " + tjGetErrorStr2(decoder);
        texture.reset();
      }
    } catch (const std::bad_alloc&) {
      error = file.string() + ": out of memory";
      texture.reset();
    }
  }
  tjDestroy(decoder);
  return texture;
}

}  // namespace horavel
