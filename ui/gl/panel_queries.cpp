// What the panel's context and screen can tell: extensions, colour depth.
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "ui/gl/tkvopenglpanel.h"

// After Qt, whose headers bring their own OpenGL declarations.
#include <GL/gl.h>

namespace horavel {

bool TKvOpenGLPanel::QueryOpenGLExtention(std::string_view name) {
  // Every string holds the empty one; asking for no name is no question.
  if (name.empty() || !MakeOpenGLPanelCurrent()) return false;
  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions != nullptr && std::string_view(extensions).find(name) != std::string_view::npos;
}

int TKvOpenGLPanel::GetDisplayBPP() const {
  const QScreen* screen =
      NativeWindow() != nullptr ? NativeWindow()->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->depth() : 0;
}

bool TKvOpenGLPanel::SetDisplayBPP(int) {
  ReportError(
      QStringLiteral("SetDisplayBPP:the window system offers no change of the display's colour depth"));
  return false;
}

}  // namespace horavel
