// Bitmap-font text in OpenGL: one display list per character code, each a
// glBitmap of the glyph as Qt rasterises it (without anti-aliasing) from the
// named font. Text is drawn at the current raster position, in the current
// raster colour, its baseline on the raster position.
//
// Texts are 8-bit: each byte is one character code (Latin-1).
#pragma once

#include <QFont>
#include <QSize>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace horavel {

struct OpenGLFont2D {
  int First = 0;     // first character code
  int Count = 0;     // number of characters
  int ListBase = 0;  // display list of the first character
  // The glyphs were rasterised for this many device pixels per logical pixel;
  // Face is the device-sized face, Advances (index code - First) and Height
  // are in device pixels.
  qreal DevicePixelRatio = 1.0;
  QFont Face;
  std::vector<int> Advances;
  int Height = 0;
};

// A face as a window system's logical font describes it: a negative height is
// the character height in pixels, a positive one the cell height. Unknown
// families fall back to the system's sans-serif face.
QFont LogicalFont(const QString& family, int height);

// The glyphs of codes first .. first + count - 1 as Qt rasterises them, made
// without OpenGL: while a context is still being made elsewhere, the
// rasterising (and the start of the font system) need not wait for it.
struct RasterisedBitmapFont {
  // One glyph as glBitmap wants it: rows bottom first, one bit a pixel, most
  // significant bit leftmost, rows padded to whole bytes.
  struct Glyph {
    int width = 0, height = 0, originX = 0, originY = 0, advance = 0;
    std::vector<std::uint8_t> bits;
  };
  int First = 0;
  qreal DevicePixelRatio = 1.0;
  QFont Face;  // the device-sized face
  int Height = 0;
  std::vector<Glyph> Glyphs;  // index code - First
};
RasterisedBitmapFont RasteriseBitmapFont(const QFont& font, int first, int count, qreal devicePixelRatio);

// Builds the display lists of the glyphs in the current context. None
// without glyphs or when no lists can be reserved.
std::unique_ptr<OpenGLFont2D> BuildBitmapFont(const RasterisedBitmapFont& glyphs);
// Both steps at once: codes first .. first + count - 1 (none when count < 1).
std::unique_ptr<OpenGLFont2D> BuildBitmapFont(const QFont& font, int first, int count,
                                              qreal devicePixelRatio);

// Frees the font's display lists; its context must be current.
void DeleteBitmapFontLists(const OpenGLFont2D& font);

// Width and height of the text in logical pixels, as drawn with the font.
QSize MeasureBitmapText(const OpenGLFont2D& font, std::string_view text);

// Draws nothing for no font, an empty text, or a text with a code outside the
// font's range.
void DrawBitmapText(const OpenGLFont2D* font, std::string_view text);

}  // namespace horavel
