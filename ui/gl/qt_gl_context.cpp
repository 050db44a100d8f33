// Contexts through Qt's window system integration (GLX on X11, WGL, ...).
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

#include "ui/gl/gl_context.h"

namespace horavel {

// CreateOffscreenContext falls back on this when Qt makes no context, and appends its error text
// to Qt's.
std::unique_ptr<GlContext> CreateEglSurfacelessContext(const GlContextRequest& request, std::string& error);
// Lets go of this thread's current EGL context, if any: a GLX context is not
// made current over it.
void ReleaseCurrentEglContext();

namespace {

// A GlContext on a QOpenGLContext that draws to the given window when there is one, else to its
// own offscreen surface; the window is not deleted here.
class QtGlContext final : public GlContext {
 public:
  QtGlContext(std::unique_ptr<QOffscreenSurface> offscreen, QWindow* window)
      : offscreen_(std::move(offscreen)), window_(window) {}
  // Released only when current on this object's own surface, so another context current on the
  // thread is left alone.
  ~QtGlContext() override {
    if (IsCurrent()) context_.doneCurrent();
  }

  // The format must be set before create(). Sharing is asked for only with another QtGlContext: a
  // partner of any other kind (such as the EGL one) leaves this context unshared without an error.
  bool Create(const GlContextRequest& request, std::string& error) {
    context_.setFormat(SurfaceFormatFor(request));
    if (request.shareWith != nullptr) {
      if (auto* other = dynamic_cast<const QtGlContext*>(request.shareWith)) {
        context_.setShareContext(const_cast<QOpenGLContext*>(&other->context_));
      }
    }
    // Qt makes a new context current for a moment to read its format.
    ReleaseCurrentEglContext();
    if (!context_.create()) {
      error = "no OpenGL context on this display";
      return false;
    }
    return true;
  }

  // Releasing EGL first keeps an EGL context from staying current on this thread beside the Qt
  // one.
  bool MakeCurrent() override {
    ReleaseCurrentEglContext();
    return context_.makeCurrent(Surface());
  }
  // True only when this context is current on this thread and bound to this object's surface;
  // current on some other surface counts as not current.
  bool IsCurrent() const override {
    return QOpenGLContext::currentContext() == &context_ && context_.surface() == Surface();
  }
  void DoneCurrent() override { context_.doneCurrent(); }
  void* ProcAddress(const char* name) const override {
    return reinterpret_cast<void*>(context_.getProcAddress(name));
  }
  // An offscreen-surface context has nothing to present, so this does nothing then.
  void SwapBuffers() override {
    if (window_ != nullptr) context_.swapBuffers(window_);
  }
  // The sample count the context actually got, which can differ from request.samples.
  int SurfaceSamples() const override { return context_.format().samples(); }
  // A context of another GlContext kind never counts as sharing.
  bool SharesListsWith(const GlContext& other) const override {
    auto* qtOther = dynamic_cast<const QtGlContext*>(&other);
    return qtOther != nullptr && QOpenGLContext::areSharing(const_cast<QOpenGLContext*>(&context_),
                                                            const_cast<QOpenGLContext*>(&qtOther->context_));
  }

 private:
  QSurface* Surface() const {
    return window_ != nullptr ? static_cast<QSurface*>(window_) : static_cast<QSurface*>(offscreen_.get());
  }

  std::unique_ptr<QOffscreenSurface> offscreen_;
  QWindow* window_ = nullptr;
  QOpenGLContext context_;
};

}  // namespace

// Both the window's format and the context's come from here, so the two match. colorBits picks the
// size of each channel: 24 or more gives 8 bits, 15 to 23 gives 5 (16 gives 5-5-5), and less
// leaves -1, Qt's default. Alpha is always 8 and stencil 0.
QSurfaceFormat SurfaceFormatFor(const GlContextRequest& request) {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(2, 1);
  format.setProfile(QSurfaceFormat::NoProfile);
  format.setOption(QSurfaceFormat::DeprecatedFunctions);
  format.setSwapBehavior(request.doubleBuffer ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
  const int channel = request.colorBits >= 24 ? 8 : request.colorBits >= 15 ? 5 : -1;
  format.setRedBufferSize(channel);
  format.setGreenBufferSize(channel);
  format.setBlueBufferSize(channel);
  format.setAlphaBufferSize(8);
  // Window systems offer 24-bit depth buffers; a request for 32 means "deep".
  format.setDepthBufferSize(request.depthBits > 24 ? 24 : request.depthBits);
  format.setStencilBufferSize(0);
  // Passed through as is; 0 asks for no multisampling.
  format.setSamples(request.samples);
  format.setStereo(request.stereo);
  return format;
}

// Qt is tried first, with its offscreen surface given the same format before the context is made.
// If that fails, an EGL surfaceless context is tried, and on a second failure error holds both
// messages joined by "; ".
std::unique_ptr<GlContext> CreateOffscreenContext(const GlContextRequest& request, std::string& error) {
  auto surface = std::make_unique<QOffscreenSurface>();
  surface->setFormat(SurfaceFormatFor(request));
  surface->create();
  auto context = std::make_unique<QtGlContext>(std::move(surface), nullptr);
  if (context->Create(request, error)) return context;
  // Without an OpenGL-capable window system (no display, or Qt's offscreen
  // platform) Mesa can still draw into framebuffers through EGL.
  std::string eglError;
  if (auto egl = CreateEglSurfacelessContext(request, eglError)) return egl;
  error += "; " + eglError;
  return nullptr;
}

// Fails before anything is made when the window cannot host OpenGL; the context does not own the
// window.
std::unique_ptr<GlContext> CreateWindowContext(QWindow& window, const GlContextRequest& request,
                                               std::string& error) {
  if (!window.supportsOpenGL()) {
    error = "this window system offers no OpenGL windows";
    return nullptr;
  }
  auto context = std::make_unique<QtGlContext>(nullptr, &window);
  if (!context->Create(request, error)) return nullptr;
  return context;
}

}  // namespace horavel
