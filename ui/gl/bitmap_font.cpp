/*
 * Turns a QFont into OpenGL display lists of one-bit glyph bitmaps, one list per character code,
 * and measures and draws byte strings with them. RasteriseBitmapFont renders each glyph with
 * QPainter at the device pixel ratio and packs it into bit rows. BuildBitmapFont then compiles
 * those rows into consecutive lists in the current context, and DrawBitmapText calls them by byte
 * value. DeleteBitmapFontLists needs a current context that holds those lists.
 */
#include "ui/gl/bitmap_font.h"

#include <GL/gl.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace horavel {

namespace {

QFont DeviceFace(const QFont& font, qreal devicePixelRatio) {
  QFont face(font);
  if (face.pixelSize() > 0) {
    // A 12-pixel face at ratio 1.5 becomes 18 pixels, never less than 1.
    face.setPixelSize(std::max(1, static_cast<int>(std::lround(face.pixelSize() * devicePixelRatio))));
  } else {
    face.setPointSizeF(face.pointSizeF() * devicePixelRatio);
  }
  // Glyphs become one-bit bitmaps: no grey edges, no kerning between lists.
  face.setStyleStrategy(QFont::NoAntialias);
  face.setKerning(false);
  return face;
}

using GlyphBitmap = RasterisedBitmapFont::Glyph;

GlyphBitmap RasteriseGlyph(const QFont& face, const QFontMetrics& metrics, QChar character) {
  GlyphBitmap glyph;
  glyph.advance = metrics.horizontalAdvance(character);
  const QRect ink = metrics.boundingRect(character);
  // The cell spans both the ink and the pen's advance, so an overhang on either side is not
  // clipped; originX moves the raster left by any left overhang.
  const int left = std::min(0, ink.left());
  const int right = std::max(glyph.advance, ink.right() + 1);
  glyph.width = std::max(0, right - left);
  glyph.height = metrics.ascent() + metrics.descent();
  glyph.originX = -left;
  glyph.originY = metrics.descent();
  if (glyph.width == 0 || glyph.height == 0) return glyph;

  QImage image(glyph.width, glyph.height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setFont(face);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(-left, metrics.ascent()), QString(character));
  }
  const int rowBytes = (glyph.width + 7) / 8;
  glyph.bits.assign(static_cast<std::size_t>(rowBytes) * glyph.height, 0);
  // Rows are stored bottom first, as glBitmap reads them, and packed most significant bit first to
  // match the unpack state set when compiling.
  for (int row = 0; row < glyph.height; ++row) {
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(glyph.height - 1 - row));
    GLubyte* out = glyph.bits.data() + static_cast<std::size_t>(row) * rowBytes;
    for (int x = 0; x < glyph.width; ++x) {
      // Width 10 gives 2 bytes a row, and pixel 9 sets 0x40 in the second byte; only pixels more
      // than half opaque are set.
      if (qAlpha(pixels[x]) > 127) out[x / 8] |= static_cast<GLubyte>(0x80 >> (x % 8));
    }
  }
  return glyph;
}

}  // namespace

QFont LogicalFont(const QString& family, int height) {
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  // Heights are taken as pixel sizes whatever their sign, and 0 becomes 1.
  font.setPixelSize(std::max(1, std::abs(height)));
  return font;
}

RasterisedBitmapFont RasteriseBitmapFont(const QFont& font, int first, int count, qreal devicePixelRatio) {
  RasterisedBitmapFont result;
  if (count < 1 || first < 0) return result;
  result.First = first;
  result.DevicePixelRatio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  result.Face = DeviceFace(font, result.DevicePixelRatio);
  const QFontMetrics metrics(result.Face);
  result.Height = metrics.ascent() + metrics.descent();
  result.Glyphs.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int code = first + i;
    // QChar holds one UTF-16 unit, so codes above 0xFFFF are rasterised as the replacement
    // character.
    result.Glyphs.push_back(RasteriseGlyph(result.Face, metrics, QChar(code <= 0xFFFF ? code : 0xFFFD)));
  }
  return result;
}

std::unique_ptr<OpenGLFont2D> BuildBitmapFont(const RasterisedBitmapFont& glyphs) {
  const int count = static_cast<int>(glyphs.Glyphs.size());
  if (count < 1) return nullptr;
  // Needs a current context; glGenLists returns 0 when it cannot reserve the range, and then no
  // font is made.
  const GLuint base = glGenLists(count);
  if (base == 0) return nullptr;

  auto result = std::make_unique<OpenGLFont2D>();
  result->First = glyphs.First;
  result->Count = count;
  result->ListBase = static_cast<int>(base);
  result->DevicePixelRatio = glyphs.DevicePixelRatio;
  result->Face = glyphs.Face;
  result->Height = glyphs.Height;
  result->Advances.reserve(static_cast<std::size_t>(count));

  // The unpack state is read when a bitmap is compiled, not when it is called.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  for (int i = 0; i < count; ++i) {
    const GlyphBitmap& glyph = glyphs.Glyphs[static_cast<std::size_t>(i)];
    result->Advances.push_back(glyph.advance);
    glNewList(base + i, GL_COMPILE);
    // The advance moves the raster position after each glyph, so calling the lists in sequence
    // lays a string out left to right.
    glBitmap(glyph.width, glyph.height, static_cast<GLfloat>(glyph.originX),
             static_cast<GLfloat>(glyph.originY), static_cast<GLfloat>(glyph.advance), 0.0f,
             glyph.bits.empty() ? nullptr : glyph.bits.data());
    glEndList();
  }
  glPopClientAttrib();
  return result;
}

std::unique_ptr<OpenGLFont2D> BuildBitmapFont(const QFont& font, int first, int count,
                                              qreal devicePixelRatio) {
  return BuildBitmapFont(RasteriseBitmapFont(font, first, count, devicePixelRatio));
}

void DeleteBitmapFontLists(const OpenGLFont2D& font) {
  if (font.ListBase != 0 && font.Count > 0) glDeleteLists(static_cast<GLuint>(font.ListBase), font.Count);
}

QSize MeasureBitmapText(const OpenGLFont2D& font, std::string_view text) {
  const QFontMetrics metrics(font.Face);
  int width = 0;
  for (unsigned char byte : text) {
    // Bytes without a list are measured from the face itself. Widths are summed in device pixels
    // and then divided by the ratio, so advances of 30 at ratio 2 give 15.
    const int index = static_cast<int>(byte) - font.First;
    width += index >= 0 && index < font.Count ? font.Advances[static_cast<std::size_t>(index)]
                                              : metrics.horizontalAdvance(QChar(byte));
  }
  const qreal ratio = font.DevicePixelRatio;
  return QSize(static_cast<int>(std::lround(width / ratio)),
               static_cast<int>(std::lround(font.Height / ratio)));
}

void DrawBitmapText(const OpenGLFont2D* font, std::string_view text) {
  if (font == nullptr || text.empty()) return;
  for (unsigned char byte : text) {
    // If a single byte has no list, none of the string is drawn.
    if (byte < font->First || byte >= font->First + font->Count) return;
  }
  glPushAttrib(GL_LIST_BIT);
  // Offsetting the base by First makes byte b call list ListBase + b - First; pushing GL_LIST_BIT
  // restores the caller's base afterwards.
  glListBase(static_cast<GLuint>(font->ListBase - font->First));
  glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
  glPopAttrib();
}

}  // namespace horavel
