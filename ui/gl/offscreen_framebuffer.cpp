#include "ui/gl/offscreen_framebuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace horavel {

struct OffscreenFramebuffer::Functions {
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
  PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC RenderbufferStorageMultisample = nullptr;
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
};

namespace {

// The core name first, then the extension that carried the same entry point
// before OpenGL 3.0.
template <typename Proc>
bool LoadProc(const GlProcLoader& loader, Proc& proc, const char* core, const char* ext) {
  for (const char* name : {core, ext}) {
    proc = reinterpret_cast<Proc>(loader(name));
    if (proc != nullptr) return true;
  }
  return false;
}

std::string StatusText(GLenum status) {
  switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
      return "incomplete attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
      return "missing attachment";
    case GL_FRAMEBUFFER_UNSUPPORTED:
      return "unsupported format";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
      return "incomplete multisample";
    default:
      return "status " + std::to_string(status);
  }
}

}  // namespace

OffscreenFramebuffer::OffscreenFramebuffer() = default;
OffscreenFramebuffer::~OffscreenFramebuffer() = default;

bool OffscreenFramebuffer::Load(const GlProcLoader& loader, std::string& error) {
  if (functions_ == nullptr) functions_ = std::make_unique<Functions>();
  Functions* f = functions_.get();
  const bool ok =
      LoadProc(loader, f->GenFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT") &&
      LoadProc(loader, f->DeleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT") &&
      LoadProc(loader, f->BindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT") &&
      LoadProc(loader, f->CheckFramebufferStatus, "glCheckFramebufferStatus",
               "glCheckFramebufferStatusEXT") &&
      LoadProc(loader, f->FramebufferRenderbuffer, "glFramebufferRenderbuffer",
               "glFramebufferRenderbufferEXT") &&
      LoadProc(loader, f->GenRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT") &&
      LoadProc(loader, f->DeleteRenderbuffers, "glDeleteRenderbuffers", "glDeleteRenderbuffersEXT") &&
      LoadProc(loader, f->BindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT") &&
      LoadProc(loader, f->RenderbufferStorage, "glRenderbufferStorage", "glRenderbufferStorageEXT");
  if (!ok) {
    error = "this OpenGL has no framebuffer objects";
    return false;
  }
  // Multisampled buffers and the blit that resolves them are optional.
  maxSamples_ = 0;
  if (LoadProc(loader, f->RenderbufferStorageMultisample, "glRenderbufferStorageMultisample",
               "glRenderbufferStorageMultisampleEXT") &&
      LoadProc(loader, f->BlitFramebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT")) {
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    if (glGetError() == GL_NO_ERROR) maxSamples_ = samples;
  }
  return true;
}

bool OffscreenFramebuffer::Create(int width, int height, int samples, int depthBits, std::string& error) {
  Destroy();
  if (functions_ == nullptr) {
    error = "framebuffer functions not loaded";
    return false;
  }
  if (width < 1 || height < 1) {
    error = "empty size";
    return false;
  }
  const Functions& f = *functions_;
  if (samples > maxSamples_) samples = 0;
  while (glGetError() != GL_NO_ERROR) {
  }

  auto storage = [&](GLenum format, int count) {
    if (count > 0) {
      f.RenderbufferStorageMultisample(GL_RENDERBUFFER, count, format, width, height);
    } else {
      f.RenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    }
  };

  f.GenFramebuffers(1, &drawFramebuffer_);
  f.BindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
  f.GenRenderbuffers(1, &colorBuffer_);
  f.BindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
  storage(GL_RGBA8, samples);
  f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  if (depthBits > 0) {
    f.GenRenderbuffers(1, &depthBuffer_);
    f.BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    storage(depthBits >= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, samples);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  }
  GLenum status = f.CheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE && samples > 0) {
    f.GenFramebuffers(1, &resolveFramebuffer_);
    f.BindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
    f.GenRenderbuffers(1, &resolveColorBuffer_);
    f.BindRenderbuffer(GL_RENDERBUFFER, resolveColorBuffer_);
    storage(GL_RGBA8, 0);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColorBuffer_);
    status = f.CheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  f.BindRenderbuffer(GL_RENDERBUFFER, 0);
  const GLenum glError = glGetError();
  if (status != GL_FRAMEBUFFER_COMPLETE || glError != GL_NO_ERROR) {
    error = "framebuffer of " + std::to_string(width) + " x " + std::to_string(height) + " pixels refused (" +
            (glError == GL_OUT_OF_MEMORY ? std::string("out of memory") : StatusText(status)) + ")";
    Destroy();
    return false;
  }
  width_ = width;
  height_ = height;
  samples_ = samples;
  BindForDrawing();
  return true;
}

void OffscreenFramebuffer::Destroy() {
  if (functions_ != nullptr && functions_->DeleteFramebuffers != nullptr) {
    const Functions& f = *functions_;
    if (drawFramebuffer_ != 0 || resolveFramebuffer_ != 0) f.BindFramebuffer(GL_FRAMEBUFFER, 0);
    for (unsigned* framebuffer : {&drawFramebuffer_, &resolveFramebuffer_}) {
      if (*framebuffer != 0) f.DeleteFramebuffers(1, framebuffer);
    }
    for (unsigned* renderbuffer : {&colorBuffer_, &depthBuffer_, &resolveColorBuffer_}) {
      if (*renderbuffer != 0) f.DeleteRenderbuffers(1, renderbuffer);
    }
  }
  Abandon();
}

void OffscreenFramebuffer::Abandon() {
  drawFramebuffer_ = colorBuffer_ = depthBuffer_ = resolveFramebuffer_ = resolveColorBuffer_ = 0;
  width_ = height_ = samples_ = 0;
}

void OffscreenFramebuffer::BindForDrawing() const {
  if (drawFramebuffer_ != 0) functions_->BindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
}

void OffscreenFramebuffer::BlitTo(const OffscreenFramebuffer& target, int x, int y) const {
  if (drawFramebuffer_ == 0 || target.drawFramebuffer_ == 0) return;
  const Functions& f = *functions_;
  unsigned source = drawFramebuffer_;
  if (resolveFramebuffer_ != 0) {
    f.BindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    f.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = resolveFramebuffer_;
  }
  f.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
  f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target.drawFramebuffer_);
  f.BlitFramebuffer(0, 0, width_, height_, x, y, x + width_, y + height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  BindForDrawing();
}

void OffscreenFramebuffer::CopySamplesTo(const OffscreenFramebuffer& target) const {
  CopySamplesTo(target, 0, 0, width_, height_);
}

void OffscreenFramebuffer::CopySamplesTo(const OffscreenFramebuffer& target, int x, int y, int width,
                                         int height) const {
  if (drawFramebuffer_ == 0 || target.drawFramebuffer_ == 0) return;
  const Functions& f = *functions_;
  f.BindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
  f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target.drawFramebuffer_);
  const GLbitfield buffers = GL_COLOR_BUFFER_BIT | (depthBuffer_ != 0 ? GL_DEPTH_BUFFER_BIT : 0);
  f.BlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height, buffers, GL_NEAREST);
  target.BindForDrawing();
}

void OffscreenFramebuffer::ReadBgra(int x, int y, int width, int height, void* dst, int rowPixels) const {
  if (drawFramebuffer_ == 0) return;
  const Functions& f = *functions_;
  if (resolveFramebuffer_ != 0) {
    // A multisampled source resolves only onto the same rectangle.
    f.BindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    f.BlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    f.BindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_);
  } else {
    f.BindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
  }
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ROW_LENGTH, rowPixels);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, dst);
  glPopClientAttrib();
  BindForDrawing();
}

}  // namespace horavel
