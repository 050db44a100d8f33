// Off-screen drawing buffers of a panel: a framebuffer object with colour and
// depth (multisampled when asked) that the panel draws into, and, for a
// multisampled one, a plain colour buffer that the drawing is resolved into
// before its pixels are read. Plain OpenGL, no window system: the functions
// come through a loader of the context that is current.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

namespace horavel {

using GlProcLoader = std::function<void*(const char* name)>;

// A rectangle of a buffer's pixels, from its lower left corner.
struct FramebufferRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class OffscreenFramebuffer {
 public:
  OffscreenFramebuffer();
  OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
  OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;
  ~OffscreenFramebuffer();

  // Loads the framebuffer-object functions (OpenGL 3.0 or the ARB/EXT
  // extensions) and reads the most samples a buffer may have. False when the
  // context has no framebuffer objects. Precondition: the context is current.
  bool Load(const GlProcLoader& loader, std::string& error);
  int MaxSamples() const { return maxSamples_; }

  // Makes buffers of width x height device pixels with the given samples
  // (0: none) and depth bits (0: none, else 16 or 24), and leaves them bound
  // for drawing. False (buffers freed) when the implementation refuses them.
  bool Create(int width, int height, int samples, int depthBits, std::string& error);
  // Frees the buffers; the context that made them must be current.
  void Destroy();
  // Forgets the buffers without touching OpenGL (their context is gone).
  void Abandon();

  bool IsCreated() const { return drawFramebuffer_ != 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Samples() const { return samples_; }

  // Binds the drawing buffer as the target of drawing and reading.
  void BindForDrawing() const;
  // Copies the whole drawing (resolved first when multisampled) into the
  // target's drawing buffer with its lower left corner at (x, y); leaves this
  // drawing buffer bound. Precondition: both belong to the current context.
  void BlitTo(const OffscreenFramebuffer& target, int x, int y) const;
  // Copies every colour and depth sample into target, which has the same
  // size, samples and depth, and leaves target bound for drawing.
  void CopySamplesTo(const OffscreenFramebuffer& target) const;
  // The same for one rectangle, to the same place in target or with its
  // lower left corner at (targetX, targetY) (multisampled buffers copy only
  // between rectangles of one size).
  void CopySamplesTo(const OffscreenFramebuffer& target, int x, int y, int width, int height) const;
  void CopySamplesTo(const OffscreenFramebuffer& target, int x, int y, int width, int height, int targetX,
                     int targetY) const;
  // Reads the BGRA bytes of a rectangle of the drawing (resolving it first when
  // multisampled) into dst, rowPixels pixels apart, bottom row first; leaves
  // the drawing buffer bound. Precondition: the context is current.
  void ReadBgra(int x, int y, int width, int height, void* dst, int rowPixels) const;
  // The same in two steps, so that many rectangles are resolved before any is
  // read (the first read waits for the drawing, the others find it done):
  // ResolveRect resolves a rectangle of a multisampled drawing (nothing for
  // one without samples), ReadResolvedBgra reads a rectangle of what was
  // resolved (or of the drawing without samples). Both leave the drawing
  // buffer bound.
  void ResolveRect(int x, int y, int width, int height) const;
  // Resolves many rectangles, with the shader in one draw.
  void ResolveRects(std::span<const FramebufferRect> rects) const;
  void ReadResolvedBgra(int x, int y, int width, int height, void* dst, int rowPixels) const;
  // Whether ReadBgra resolves a multisampled drawing with a shader of its own
  // (each pixel the average of its samples: the driver's own pixels) rather
  // than with the driver's blit; PreferBlitForResolving(true) makes it take
  // the blit, to compare the two.
  bool ResolvesWithShader() const { return colorTexture_ != 0; }
  void PreferBlitForResolving(bool preferBlit) { preferBlit_ = preferBlit; }

 private:
  struct Functions;
  std::unique_ptr<Functions> functions_;
  int maxSamples_ = 0;
  unsigned drawFramebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
  unsigned resolveFramebuffer_ = 0, resolveColorBuffer_ = 0;
  // A multisampled colour buffer that a shader can read: a texture instead
  // of colorBuffer_, and the program that resolves it (made when first used).
  unsigned colorTexture_ = 0;
  mutable unsigned resolveProgram_ = 0;
  mutable bool resolveProgramFailed_ = false;
  bool preferBlit_ = false;
  bool Resolve(std::span<const FramebufferRect> rects) const;
  static unsigned MakeResolveProgram(const Functions& f, int samples);
  int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace horavel
