// The panel's outline-font text: the font made with the context from the
// Font3D_ properties, and fonts of the caller's own (outline_font.h).
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {

// When the context cannot be made current the old font is kept; otherwise its lists are freed
// first and it is replaced even when the build yields none.
void TKvOpenGLPanel::Create3DFont() {
  if (context_ == nullptr || !MakeOpenGLPanelCurrent()) return;
  if (font3D_ != nullptr) DeleteOutlineFontLists(*font3D_);
  font3D_ = Create3DFont(font3DType_, Font3D_FirstGylph, font3DFormat_, Font3D_Extrustion,
                         Font3D_MaxDeviation, Font3D_NumGylph);
}

// Gives none without a context that can be made current; the caller owns the font and hands it to
// Free3DFont.
std::unique_ptr<OpenGLFont3D> TKvOpenGLPanel::Create3DFont(const QFont& font, int first, TFont3DFormat format,
                                                           float extrusion, float deviation, int count) {
  if (context_ == nullptr || !MakeOpenGLPanelCurrent()) return nullptr;
  return BuildOutlineFont(font, first, format, extrusion, deviation, count);
}

// The lists are freed only when the context can be made current, while the font object goes with
// the pointer in any case.
void TKvOpenGLPanel::Free3DFont(std::unique_ptr<OpenGLFont3D> font) {
  if (font != nullptr && context_ != nullptr && MakeOpenGLPanelCurrent()) DeleteOutlineFontLists(*font);
}

// Needs no context: the metrics are kept in the font.
void TKvOpenGLPanel::Get3DTextSize(std::string_view text, std::array<double, 3>& size) const {
  MeasureOutlineText(font3D_.get(), text, size);
}

void TKvOpenGLPanel::Get3DTextSize(const OpenGLFont3D* font, std::string_view text,
                                   std::array<double, 3>& size) const {
  MeasureOutlineText(font, text, size);
}

// Calls the font's display lists, so the panel's context must be current.
void TKvOpenGLPanel::Draw3DText(std::string_view text) {
  DrawOutlineText(font3D_.get(), text);
}

void TKvOpenGLPanel::Draw3DText(const OpenGLFont3D* font, std::string_view text) {
  DrawOutlineText(font, text);
}

}  // namespace horavel
