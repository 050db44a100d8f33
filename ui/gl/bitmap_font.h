// Bitmap-font text in OpenGL: one display list per character code, each a
// glBitmap of the glyph as Qt rasterises it (without anti-aliasing) from the
// named font. Text is drawn at the current raster position, in the current
// raster colour, its baseline on the raster position.
//
// Texts are 8-bit: each byte is one character code (Latin-1).
#pragma once

#include <QFont>
#include <QSize>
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

// Builds the display lists of codes first .. first + count - 1 in the current
// context. None when count < 1 or no lists can be reserved.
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
