// Texture pixels made from pictures: rows bottom first (OpenGL's order), each
// pixel red, green, blue and, when asked for, alpha 255.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QImage;

namespace horavel {

struct BMPTexture {
  int Components = 3;  // 3, or 4 with alpha
  int Width = 0;
  int Height = 0;
  int Format = 0;                     // GL_RGB or GL_RGBA
  int Type = 0;                       // GL_UNSIGNED_BYTE
  std::vector<unsigned char> Pixels;  // Width x Height x Components bytes
};

// The picture's pixels as a texture; alpha adds a fourth component of 255
// (the picture's own transparency is not carried). None for an empty picture.
std::unique_ptr<BMPTexture> LoadPictureTexture(const QImage& picture, bool alpha);

// Decodes a JPEG file (the Earth image) with libjpeg-turbo straight into
// texture order. None, with error saying why, when the file cannot be read or
// decoded.
std::unique_ptr<BMPTexture> LoadJpegTexture(const std::filesystem::path& file, bool alpha,
                                            std::string& error);

}  // namespace horavel
