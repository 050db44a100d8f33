// Texture pixels read from bitmap (BMP) files and from bitmaps among the
// program's Qt resources, for callers that keep small pictures of their own.
// (The Earth image goes through LoadJpegTexture.)
#pragma once

#include <QString>
#include <filesystem>
#include <memory>
#include <string>

#include "ui/gl/bmptexture.h"

namespace horavel {

// The bitmap's pixels as a texture: components 4 with alpha (always 255),
// else 3; GL_RGBA or GL_RGB; GL_UNSIGNED_BYTE. Rows run from the TOP row of
// the picture to the bottom one, each pixel red, green, blue: the reverse of
// LoadPictureTexture and LoadJpegTexture (bottom row first, OpenGL's order),
// as these loaders have always given them; a caller uploading the pixels as
// they are gets the picture upside down in OpenGL's texture coordinates.
//
// Every bitmap form Qt reads (1, 4, 8, 16, 24 and 32 bits, run-length and
// bit-field compression, bottom-up and top-down rows). The header is checked
// before anything is reserved: a bitmap claiming more pixels than its file
// holds, or more than 32 M pixels, is refused at once. None, with error
// (when given) saying why, on any failure.
std::unique_ptr<BMPTexture> LoadBMPTexture(const std::filesystem::path& file, bool alpha,
                                           std::string* error = nullptr);

// The same from a Qt resource: name is its path in the resources, with or
// without the leading ":/" (":/textures/wood.bmp" or "textures/wood.bmp").
std::unique_ptr<BMPTexture> LoadResourceTexture(const QString& name, bool alpha,
                                                std::string* error = nullptr);

}  // namespace horavel
