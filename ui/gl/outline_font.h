// Outline-font text in OpenGL: one display list per character code, each the
// glyph's outline as Qt's font engine gives it (QRawFont), in em units (the
// font's em square is 1 unit high, y up, the origin on the baseline at the
// glyph's left side), flattened to straight segments no farther than the
// deviation from the curves, then filled (the GLU tessellator) or drawn as
// lines, and extruded from z = 0 back to z = -extrusion. Every list ends by
// moving the origin on by the glyph's advance, so the lists of a text called
// one after another set it on a line (and leave the modelview matrix moved:
// push it around a text).
//
// Filled glyphs face outwards: the front (z = 0) towards +z, the back towards
// -z and the sides away from the glyph, each wound counter-clockwise as seen
// from outside and with its normal set, so culling and lighting work with
// OpenGL's defaults.
//
// Texts are 8-bit: each byte is one character code (Latin-1).
#pragma once

#include <QFont>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace horavel {

// Members in ordinal order: lines 0, polygons 1, the builder's format values.
enum TFont3DFormat : int { f_WGL_FONT_LINES, f_WGL_FONT_POLYGONS };

// One glyph's metrics in em units, y up.
struct GlyphMetricsFloat {
  float BlackBoxX = 0;     // width of the smallest box around the outline
  float BlackBoxY = 0;     // its height
  float GlyphOriginX = 0;  // the box's upper-left corner, from the character origin
  float GlyphOriginY = 0;
  float CellIncX = 0;  // from this character's origin to the next one's
  float CellIncY = 0;
};

struct OpenGLFont3D {
  int First = 0;     // first character code
  int Count = 0;     // number of characters
  int ListBase = 0;  // display list of the first character
  float Extrusion = 0;
  std::vector<GlyphMetricsFloat> Metrics;  // index code - First
};

// Builds the display lists of codes first .. first + count - 1 in the current
// context. deviation is the largest distance, in ems, between a curve and the
// chords that stand for it; 0 (or less) means one design unit of the font.
// A negative extrusion counts as 0 (flat glyphs). None when count < 1,
// first < 0, the face has no outlines or no lists can be reserved.
std::unique_ptr<OpenGLFont3D> BuildOutlineFont(const QFont& font, int first, TFont3DFormat format,
                                               float extrusion, float deviation, int count);

// Frees the font's display lists; its context must be current.
void DeleteOutlineFontLists(const OpenGLFont3D& font);

// The extent of a text, in ems: (advances of every character but the last
// plus the last one's black box, in x and in y; the extrusion). Writes
// nothing for no font or an empty text, and zeros for a text with a code
// outside the font's range.
void MeasureOutlineText(const OpenGLFont3D* font, std::string_view text, std::array<double, 3>& size);

// Draws the text from the current origin. Nothing for no font, an empty text,
// or a text with a code outside the font's range. The list base, the display
// list state and the front-face winding are as they were afterwards.
void DrawOutlineText(const OpenGLFont3D* font, std::string_view text);

}  // namespace horavel
