// Off-screen contexts with no display at all: EGL on Mesa's surfaceless
// platform. The context is made current without a surface; the panel draws
// into its own framebuffer objects.
//
// One thread has one current context across the window-system interfaces:
// an EGL context is not made current over a GLX one (the dispatch library
// refuses), nor the other way round, so each side lets go of the other's
// first.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <QOpenGLContext>
#include <cstdio>

#include "ui/gl/gl_context.h"

namespace horavel {

namespace {

std::string EglErrorText(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code + ")";
}

// The surfaceless display, initialised once per process (by whichever thread
// asks first) and kept.
EGLDisplay SurfacelessDisplay(std::string& error) {
  struct Result {
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string failure;
  };
  static const Result result = [] {
    Result r;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
      r.failure = "EGL without platform displays";
      return r;
    }
    EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (candidate == EGL_NO_DISPLAY) {
      r.failure = EglErrorText("surfaceless EGL display");
    } else if (!eglInitialize(candidate, &major, &minor)) {
      r.failure = EglErrorText("eglInitialize");
    } else {
      r.display = candidate;
    }
    return r;
  }();
  error = result.failure;
  return result.display;
}

class EglGlContext final : public GlContext {
 public:
  EglGlContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
  ~EglGlContext() override {
    if (IsCurrent()) DoneCurrent();
    eglDestroyContext(display_, context_);
  }

  bool MakeCurrent() override {
    if (QOpenGLContext* other = QOpenGLContext::currentContext()) other->doneCurrent();
    return MakeCurrentHere();
  }
  // MakeCurrent on a thread where Qt has no context: no call into Qt, which
  // would adopt a thread of its own that started before the application
  // object as its main thread.
  bool MakeCurrentHere() {
    return eglBindAPI(EGL_OPENGL_API) && eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
  }
  bool IsCurrent() const override { return eglGetCurrentContext() == context_; }
  void DoneCurrent() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
  void* ProcAddress(const char* name) const override {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
  }
  bool SharesListsWith(const GlContext& other) const override {
    auto* eglOther = dynamic_cast<const EglGlContext*>(&other);
    return eglOther != nullptr && (eglOther == this || eglOther->shareRoot_ == shareRoot_);
  }

  EGLContext Handle() const { return context_; }
  // The first context of a share group stands for the group.
  EGLContext shareRoot_ = EGL_NO_CONTEXT;

 private:
  EGLDisplay display_;
  EGLContext context_;
};

}  // namespace

std::unique_ptr<GlContext> CreateEglSurfacelessContext(const GlContextRequest& request, std::string& error) {
  EGLDisplay display = SurfacelessDisplay(error);
  if (display == EGL_NO_DISPLAY) return nullptr;
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = EglErrorText("eglBindAPI(OpenGL)");
    return nullptr;
  }
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint found = 0;
  if (!eglChooseConfig(display, configAttributes, &config, 1, &found) || found < 1) {
    config = nullptr;  // EGL_NO_CONFIG_KHR: surfaceless contexts need none
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
  const auto* share = dynamic_cast<const EglGlContext*>(request.shareWith);
  EGLContext context = eglCreateContext(display, config, share != nullptr ? share->Handle() : EGL_NO_CONTEXT,
                                        contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    error = EglErrorText("eglCreateContext");
    return nullptr;
  }
  auto result = std::make_unique<EglGlContext>(display, context);
  result->shareRoot_ = share != nullptr ? share->shareRoot_ : context;
  return result;
}

void ReleaseCurrentEglContext() {
  if (eglQueryAPI() == EGL_OPENGL_API && eglGetCurrentContext() != EGL_NO_CONTEXT) {
    eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
}

std::future<std::unique_ptr<GlContext>> MakeOffscreenContextAhead(std::function<void(GlContext&)> prepare) {
  return std::async(std::launch::async, [prepare = std::move(prepare)]() -> std::unique_ptr<GlContext> {
    std::string error;
    std::unique_ptr<GlContext> context = CreateEglSurfacelessContext(GlContextRequest{}, error);
    if (context == nullptr || !static_cast<EglGlContext&>(*context).MakeCurrentHere()) return nullptr;
    if (prepare) prepare(*context);
    context->DoneCurrent();
    return context;
  });
}

}  // namespace horavel
