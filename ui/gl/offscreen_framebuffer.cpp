/*
 * Draws into an off-screen framebuffer object, optionally multisampled, and reads the result back
 * as BGRA pixels. Load must run first with the context current: it fetches the entry points by
 * core or EXT name and decides whether multisampling, and a resolve by a program of its own, are
 * available. Create then builds the draw framebuffer and, for more than one sample, a
 * single-sampled resolve framebuffer. Multisampled colour lives either in a texture resolved by a
 * shader (Resolve) or in a renderbuffer resolved by a blit. Methods that change bindings bind the
 * draw framebuffer again before returning, so drawing continues into it.
 */
#include "ui/gl/offscreen_framebuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

namespace horavel {

// The entry points Load fetched, owned by functions_ and kept across Create and Destroy; a pointer
// stays null when its entry point was not loaded.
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
  // The resolve by a shader: multisampled textures and GLSL 1.50.
  PFNGLTEXIMAGE2DMULTISAMPLEPROC TexImage2DMultisample = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
  PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
  PFNGLCREATESHADERPROC CreateShader = nullptr;
  PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
  PFNGLCOMPILESHADERPROC CompileShader = nullptr;
  PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
  PFNGLDELETESHADERPROC DeleteShader = nullptr;
  PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
  PFNGLATTACHSHADERPROC AttachShader = nullptr;
  PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
  PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
  PFNGLUSEPROGRAMPROC UseProgram = nullptr;
  PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
  // True only when samples are possible, GLSL reaches 1.50 and every entry point from
  // TexImage2DMultisample onwards loaded; Create keys the texture path on it.
  bool shaderResolve = false;
};

namespace {

// The core name first, then the extension that carried the same entry point
// before OpenGL 3.0.
template <typename Proc>
bool LoadProc(const GlProcLoader& loader, Proc& proc, const char* core, const char* ext) {
  // The loop stops at the first name the loader resolves; when neither resolves, proc is left null
  // and the caller sees false.
  for (const char* name : {core, ext}) {
    proc = reinterpret_cast<Proc>(loader(name));
    if (proc != nullptr) return true;
  }
  return false;
}

// Whether the context's GLSL reaches 1.50, which reads the samples of a
// multisampled texture.
bool HasGlsl150() {
  // Major and minor combine into one number: "1.50" gives 100 + 50 = 150 and passes, "1.30" gives
  // 130 and fails; unparsable or absent text fails.
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
  int major = 0, minor = 0;
  return text != nullptr && std::sscanf(text, "%d.%d", &major, &minor) == 2 && major * 100 + minor >= 150;
}

// Readable text for a framebuffer status in Create's error message; any other status is shown as
// its number.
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
  // A repeated Load reuses the same table and overwrites the pointers it loads again.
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
  // Each of the nine required entry points must load; the && chain stops at the first missing one.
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
  // The driver's resolve may be a shader of its own that it compiles anew in
  // every process (Mesa's software rasteriser: a sixth of the strip
  // program's start), where a program of ours is compiled once and then
  // found in the driver's shader cache.
  f->shaderResolve =
      maxSamples_ > 0 && HasGlsl150() &&
      LoadProc(loader, f->TexImage2DMultisample, "glTexImage2DMultisample", "glTexImage2DMultisampleARB") &&
      LoadProc(loader, f->FramebufferTexture2D, "glFramebufferTexture2D", "glFramebufferTexture2DEXT") &&
      LoadProc(loader, f->ActiveTexture, "glActiveTexture", "glActiveTextureARB") &&
      LoadProc(loader, f->CreateShader, "glCreateShader", "glCreateShaderObjectARB") &&
      LoadProc(loader, f->ShaderSource, "glShaderSource", "glShaderSourceARB") &&
      LoadProc(loader, f->CompileShader, "glCompileShader", "glCompileShaderARB") &&
      LoadProc(loader, f->GetShaderiv, "glGetShaderiv", "glGetShaderiv") &&
      LoadProc(loader, f->DeleteShader, "glDeleteShader", "glDeleteShader") &&
      LoadProc(loader, f->CreateProgram, "glCreateProgram", "glCreateProgramObjectARB") &&
      LoadProc(loader, f->AttachShader, "glAttachShader", "glAttachObjectARB") &&
      LoadProc(loader, f->LinkProgram, "glLinkProgram", "glLinkProgramARB") &&
      LoadProc(loader, f->GetProgramiv, "glGetProgramiv", "glGetProgramiv") &&
      LoadProc(loader, f->UseProgram, "glUseProgram", "glUseProgramObjectARB") &&
      LoadProc(loader, f->DeleteProgram, "glDeleteProgram", "glDeleteProgram");
  // Missing optional features do not fail Load: multisampling or the shader resolve are simply not
  // used.
  return true;
}

bool OffscreenFramebuffer::Create(int width, int height, int samples, int depthBits, std::string& error) {
  // Frees any earlier objects first, so a second Create replaces the buffers instead of leaking
  // them.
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
  // A count above the limit falls back to single sampling, not to the limit: with maxSamples_ 4,
  // asking for 8 gives 0.
  if (samples > maxSamples_) samples = 0;
  // Drains earlier errors so the glGetError after the build reports only this build's failures.
  while (glGetError() != GL_NO_ERROR) {
  }

  // Sets storage on whichever renderbuffer is bound; a count of 0 gives a single-sampled buffer,
  // used for the resolve buffer and for single-sampled drawing.
  auto storage = [&](GLenum format, int count) {
    if (count > 0) {
      f.RenderbufferStorageMultisample(GL_RENDERBUFFER, count, format, width, height);
    } else {
      f.RenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    }
  };

  f.GenFramebuffers(1, &drawFramebuffer_);
  f.BindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
  // The multisampled texture only when the shader resolve is possible; otherwise colour is a
  // renderbuffer, multisampled or not, resolved by a blit.
  if (samples > 0 && f.shaderResolve) {
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, colorTexture_);
    // Fixed sample places, as the depth renderbuffer's.
    f.TexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, width, height, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    f.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, colorTexture_, 0);
  } else {
    f.GenRenderbuffers(1, &colorBuffer_);
    f.BindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    storage(GL_RGBA8, samples);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  }
  // No depth for depthBits 0; 24 bits from 24 upwards, 16 bits for 1 to 23: 16 gives
  // DEPTH_COMPONENT16, 32 gives DEPTH_COMPONENT24.
  if (depthBits > 0) {
    f.GenRenderbuffers(1, &depthBuffer_);
    f.BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    storage(depthBits >= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, samples);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  }
  GLenum status = f.CheckFramebufferStatus(GL_FRAMEBUFFER);
  // The resolve framebuffer, single-sampled colour and no depth, is built only when the draw
  // framebuffer is complete and multisampled; its status replaces the first one.
  if (status == GL_FRAMEBUFFER_COMPLETE && samples > 0) {
    f.GenFramebuffers(1, &resolveFramebuffer_);
    f.BindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
    f.GenRenderbuffers(1, &resolveColorBuffer_);
    f.BindRenderbuffer(GL_RENDERBUFFER, resolveColorBuffer_);
    storage(GL_RGBA8, 0);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColorBuffer_);
    status = f.CheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  // The framebuffer built last stays bound until BindForDrawing rebinds the draw framebuffer on
  // success.
  f.BindRenderbuffer(GL_RENDERBUFFER, 0);
  const GLenum glError = glGetError();
  // Out of memory is reported before the status; Destroy deletes whatever was built and zeroes the
  // sizes.
  if (status != GL_FRAMEBUFFER_COMPLETE || glError != GL_NO_ERROR) {
    error = "framebuffer of " + std::to_string(width) + " x " + std::to_string(height) + " pixels refused (" +
            (glError == GL_OUT_OF_MEMORY ? std::string("out of memory") : StatusText(status)) + ")";
    Destroy();
    return false;
  }
  // Sizes are recorded only on success; samples_ is the count actually used, which the resolve
  // program is generated for.
  width_ = width;
  height_ = height;
  samples_ = samples;
  BindForDrawing();
  return true;
}

void OffscreenFramebuffer::Destroy() {
  // Deleting needs the loaded entry points; without them only the names are forgotten.
  if (functions_ != nullptr && functions_->DeleteFramebuffers != nullptr) {
    const Functions& f = *functions_;
    // Leaves the default framebuffer bound when either framebuffer existed.
    if (drawFramebuffer_ != 0 || resolveFramebuffer_ != 0) f.BindFramebuffer(GL_FRAMEBUFFER, 0);
    for (unsigned* framebuffer : {&drawFramebuffer_, &resolveFramebuffer_}) {
      if (*framebuffer != 0) f.DeleteFramebuffers(1, framebuffer);
    }
    for (unsigned* renderbuffer : {&colorBuffer_, &depthBuffer_, &resolveColorBuffer_}) {
      if (*renderbuffer != 0) f.DeleteRenderbuffers(1, renderbuffer);
    }
    if (colorTexture_ != 0) glDeleteTextures(1, &colorTexture_);
    // The resolve program is made lazily by Resolve and belongs to this object until here.
    if (resolveProgram_ != 0) f.DeleteProgram(resolveProgram_);
  }
  Abandon();
}

// Zeroes names, sizes and the failed-program flag without calling OpenGL, so objects not deleted
// before are no longer reachable from this object.
void OffscreenFramebuffer::Abandon() {
  drawFramebuffer_ = colorBuffer_ = depthBuffer_ = resolveFramebuffer_ = resolveColorBuffer_ = 0;
  colorTexture_ = resolveProgram_ = 0;
  resolveProgramFailed_ = false;
  width_ = height_ = samples_ = 0;
}

void OffscreenFramebuffer::BindForDrawing() const {
  // Does nothing before a successful Create.
  if (drawFramebuffer_ != 0) functions_->BindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
}

// Copies the whole image, resolved when multisampled, to the target with its lower-left corner at
// (x, y): a 100 x 50 image at (10, 20) covers 10 .. 110 and 20 .. 70 there.
void OffscreenFramebuffer::BlitTo(const OffscreenFramebuffer& target, int x, int y) const {
  if (drawFramebuffer_ == 0 || target.drawFramebuffer_ == 0) return;
  const Functions& f = *functions_;
  unsigned source = drawFramebuffer_;
  // The whole image is first resolved into the resolve framebuffer on the same rectangle, so the
  // second blit can move it.
  if (resolveFramebuffer_ != 0) {
    f.BindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    f.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = resolveFramebuffer_;
  }
  f.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
  f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target.drawFramebuffer_);
  f.BlitFramebuffer(0, 0, width_, height_, x, y, x + width_, y + height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // This object's framebuffer, not the target's, is bound for drawing afterwards.
  BindForDrawing();
}

void OffscreenFramebuffer::CopySamplesTo(const OffscreenFramebuffer& target) const {
  CopySamplesTo(target, 0, 0, width_, height_);
}

void OffscreenFramebuffer::CopySamplesTo(const OffscreenFramebuffer& target, int x, int y, int width,
                                         int height) const {
  CopySamplesTo(target, x, y, width, height, x, y);
}

// Copies samples unresolved, keeping the rectangle's size; the target stays bound for drawing
// afterwards, unlike BlitTo.
void OffscreenFramebuffer::CopySamplesTo(const OffscreenFramebuffer& target, int x, int y, int width, int height,
                                         int targetX, int targetY) const {
  if (drawFramebuffer_ == 0 || target.drawFramebuffer_ == 0) return;
  const Functions& f = *functions_;
  f.BindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
  f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target.drawFramebuffer_);
  // Depth is copied only when this framebuffer has a depth buffer.
  const GLbitfield buffers = GL_COLOR_BUFFER_BIT | (depthBuffer_ != 0 ? GL_DEPTH_BUFFER_BIT : 0);
  f.BlitFramebuffer(x, y, x + width, y + height, targetX, targetY, targetX + width, targetY + height, buffers,
                    GL_NEAREST);
  target.BindForDrawing();
}

// The program that resolves a multisampled texture of samples samples: each
// pixel the average of its samples, summed in sample order and scaled, as
// Mesa's own resolve does (and so its very pixels). 0 when it cannot be made.
unsigned OffscreenFramebuffer::MakeResolveProgram(const Functions& f, int samples) {
  // One texelFetch per sample: for 4 samples, samples 0 to 3 are summed and multiplied by 1.0 /
  // 4.0.
  std::string fragment =
      "#version 150 compatibility\n"
      "uniform sampler2DMS colour;\n"
      "void main() {\n"
      "  ivec2 at = ivec2(gl_FragCoord.xy);\n"
      "  vec4 sum = texelFetch(colour, at, 0);\n";
  for (int i = 1; i < samples; ++i)
    fragment += "  sum += texelFetch(colour, at, " + std::to_string(i) + ");\n";
  fragment += "  gl_FragColor = sum * (1.0 / " + std::to_string(samples) + ".0);\n}\n";
  const char* vertex =
      "#version 150 compatibility\n"
      "void main() { gl_Position = gl_Vertex; }\n";
  // A failed compile stops the loop; its shader is deleted without being attached and linking is
  // skipped.
  GLuint program = f.CreateProgram();
  bool ok = program != 0;
  for (auto [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex},
                              std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, fragment.c_str()}}) {
    if (!ok) break;
    const GLuint shader = f.CreateShader(type);
    f.ShaderSource(shader, 1, &source, nullptr);
    f.CompileShader(shader);
    GLint compiled = GL_FALSE;
    f.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) f.AttachShader(program, shader);
    f.DeleteShader(shader);  // freed with the program
    ok = compiled == GL_TRUE;
  }
  GLint linked = GL_FALSE;
  if (ok) {
    f.LinkProgram(program);
    f.GetProgramiv(program, GL_LINK_STATUS, &linked);
  }
  // On any failure the program is deleted and the errors drained, so they do not reach a later
  // glGetError check.
  if (linked != GL_TRUE) {
    if (program != 0) f.DeleteProgram(program);
    while (glGetError() != GL_NO_ERROR) {
    }
    return 0;
  }
  return program;
}

// Draws the rectangles of the resolve buffer with the resolve program, in
// one draw; false (nothing drawn) without one.
bool OffscreenFramebuffer::Resolve(std::span<const FramebufferRect> rects) const {
  // Only the texture path can resolve by shader; a failed build is remembered so it is not retried
  // until Abandon clears the flag.
  if (colorTexture_ == 0 || resolveProgramFailed_) return false;
  const Functions& f = *functions_;
  if (resolveProgram_ == 0) {
    resolveProgram_ = MakeResolveProgram(f, samples_);
    resolveProgramFailed_ = resolveProgram_ == 0;
    if (resolveProgramFailed_) return false;
  }
  // Every fragment of the rectangles written as the program computes it.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  // The framebuffer binding is outside the attribute stack; ResolveRects binds the draw
  // framebuffer again afterwards.
  f.BindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
  glViewport(0, 0, width_, height_);
  for (GLenum test : {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_BLEND,
                      GL_COLOR_LOGIC_OP, GL_CULL_FACE, GL_POLYGON_STIPPLE}) {
    glDisable(test);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  f.ActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, colorTexture_);
  f.UseProgram(resolveProgram_);
  // Edges on pixel boundaries: a pixel's centre lies inside or outside,
  // never on an edge, whatever the rounding of the corners.
  auto ndcX = [this](int x) { return 2.0f * static_cast<float>(x) / static_cast<float>(width_) - 1.0f; };
  // Pixel edges map to normalized device coordinates: with width 200, x 0 gives -1, x 50 gives
  // -0.5, x 200 gives 1.
  auto ndcY = [this](int y) { return 2.0f * static_cast<float>(y) / static_cast<float>(height_) - 1.0f; };
  glBegin(GL_QUADS);
  for (const FramebufferRect& rect : rects) {
    // Empty or negative rectangles add no quad.
    if (rect.width <= 0 || rect.height <= 0) continue;
    const float x0 = ndcX(rect.x), x1 = ndcX(rect.x + rect.width);
    const float y0 = ndcY(rect.y), y1 = ndcY(rect.y + rect.height);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
  }
  glEnd();
  // The program binding is not restored by glPopAttrib, so it is reset here.
  f.UseProgram(0);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
  glPopAttrib();
  return true;
}

// The rectangle is in OpenGL window coordinates, origin at the lower left.
void OffscreenFramebuffer::ReadBgra(int x, int y, int width, int height, void* dst, int rowPixels) const {
  ResolveRect(x, y, width, height);
  ReadResolvedBgra(x, y, width, height, dst, rowPixels);
}

void OffscreenFramebuffer::ResolveRect(int x, int y, int width, int height) const {
  const FramebufferRect rect{x, y, width, height};
  ResolveRects({&rect, 1});
}

void OffscreenFramebuffer::ResolveRects(std::span<const FramebufferRect> rects) const {
  if (drawFramebuffer_ == 0 || resolveFramebuffer_ == 0) return;
  // preferBlit_ forces the blit; otherwise the shader resolve runs and the blit is the fallback
  // when Resolve draws nothing, as on the renderbuffer path where colorTexture_ is 0.
  if (preferBlit_ || !Resolve(rects)) {
    // A multisampled source resolves only onto the same rectangle.
    const Functions& f = *functions_;
    f.BindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    for (const FramebufferRect& r : rects) {
      f.BlitFramebuffer(r.x, r.y, r.x + r.width, r.y + r.height, r.x, r.y, r.x + r.width, r.y + r.height,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
  }
  // Both paths leave the draw framebuffer bound for drawing.
  BindForDrawing();
}

void OffscreenFramebuffer::ReadResolvedBgra(int x, int y, int width, int height, void* dst, int rowPixels) const {
  if (drawFramebuffer_ == 0) return;
  const Functions& f = *functions_;
  // The resolve framebuffer holds only rectangles resolved earlier, so ReadBgra resolves before
  // reading; single-sampled drawing is read directly.
  f.BindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_ != 0 ? resolveFramebuffer_ : drawFramebuffer_);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  // rowPixels is the destination's row stride in pixels: reading 100 pixels into a 640-pixel-wide
  // image takes 640, giving 2560 bytes a row; the pushed client state restores the caller's pack
  // settings.
  glPixelStorei(GL_PACK_ROW_LENGTH, rowPixels);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  // Rows arrive bottom row first, as glReadPixels returns them.
  glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, dst);
  glPopClientAttrib();
  BindForDrawing();
}

}  // namespace horavel
