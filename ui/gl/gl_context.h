// One OpenGL context of a panel and the surface it is made current on. Where
// the context comes from is the business of the functions below: Qt's window
// system integration (an X server, a desktop) or, for off-screen drawing
// with no display at all, EGL on Mesa's surfaceless platform.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>

class QSurfaceFormat;
class QWindow;

namespace horavel {

class GlContext {
 public:
  virtual ~GlContext() = default;

  virtual bool MakeCurrent() = 0;
  // True when this context is current on its surface in the calling thread.
  virtual bool IsCurrent() const = 0;
  virtual void DoneCurrent() = 0;
  virtual void* ProcAddress(const char* name) const = 0;
  // Shows the back buffer of a window surface; nothing off-screen.
  virtual void SwapBuffers() {}
  // Samples per pixel of the surface that the context got (window surfaces).
  virtual int SurfaceSamples() const { return 0; }
  virtual bool SharesListsWith(const GlContext& other) const = 0;
};

// What a panel asks for. The context is always a legacy 2.1 one: immediate
// mode, display lists and GLU quadrics (a 3.0+ request would give a core
// profile without them).
struct GlContextRequest {
  bool doubleBuffer = true;
  int colorBits = 32;
  int depthBits = 32;
  int samples = 0;  // window surfaces only; off-screen buffers are the panel's
  bool stereo = false;
  const GlContext* shareWith = nullptr;
};

// A context for off-screen drawing (its surface is a placeholder; drawing goes
// to framebuffer objects). Tries Qt first, then EGL without a display.
std::unique_ptr<GlContext> CreateOffscreenContext(const GlContextRequest& request, std::string& error);

// Makes an off-screen context on a worker thread and runs prepare there with
// the context current (prepare leaves the context's state as it found it);
// the context comes back current nowhere, to be made current on any one
// thread. It needs no window system, so the worker may run before and while
// the application object starts (prepare then calls nothing of Qt): loading
// the OpenGL driver and compiling what a first picture needs overlap the
// start of the window system. EGL on Mesa's surfaceless platform; where that
// is missing the result is nothing and the panel makes its own context.
std::future<std::unique_ptr<GlContext>> MakeOffscreenContextAhead(std::function<void(GlContext&)> prepare);

// A context for drawing into a window. The window's format must have been set
// from the same request before the window was created.
std::unique_ptr<GlContext> CreateWindowContext(QWindow& window, const GlContextRequest& request,
                                               std::string& error);

// The surface format for a request.
QSurfaceFormat SurfaceFormatFor(const GlContextRequest& request);

}  // namespace horavel
