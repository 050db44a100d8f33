// The GUI machinery for drawing without a window, as the command line's
// pictures (render, globe) need it.
#pragma once

namespace horavel {

// Starts Qt's GUI application once per process, on first use. Without any
// display Qt's offscreen platform still gives fonts and text, and OpenGL
// panels draw through EGL. Qt's chatter is kept off standard error.
void StartGui();

}  // namespace horavel
