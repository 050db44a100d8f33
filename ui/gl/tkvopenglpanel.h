// TKvOpenGLPanel: a drawing surface that owns one OpenGL context.
//
// One panel, two modes:
//  - OffScreen: the context draws into framebuffer objects of the panel's size
//    (multisampled when asked; resolved when the pixels are read). Nothing is
//    shown; the owner paints on demand and reads the pixels back. Each clock
//    face is drawn this way.
//  - OnScreen: a native OpenGL window inside a widget (Widget()) that the owner
//    lays out; the window system's expose events paint it and the buffers are
//    swapped after the paint handler. The globe is drawn this way.
//
// The context is a legacy OpenGL 2.1 one (immediate mode, display lists, GLU
// quadrics). Buffers hold DevicePixelRatio() device pixels per logical pixel,
// so faces stay crisp on high-density screens.
//
// Besides, for other users of the component (none of the program's own panels
// uses them): outline-font text, the picture saved as a bitmap file or
// printed, the extension and display queries, and frame timing.
//
// The panel never throws: a failure sets ErrorText and raises OnError. Like
// every OpenGL object it lives on the user-interface thread.
#pragma once

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string_view>

#include "ui/gl/bitmap_font.h"
#include "ui/gl/frame_timer.h"
#include "ui/gl/offscreen_framebuffer.h"
#include "ui/gl/outline_font.h"
#include "ui/gl/pfd_flags.h"
#include "ui/gl/print_layout.h"

class QMouseEvent;
class QPrinter;
class QWindow;
class QWheelEvent;

namespace horavel {

class GlContext;
class PanelWindow;

class TKvOpenGLPanel {
 public:
  enum class Mode { OffScreen, OnScreen };
  // The depth buffer a panel asks for until told otherwise: deep.
  static constexpr std::uint8_t kDefaultDepthBits = 32;

  using NotifyEvent = std::function<void(TKvOpenGLPanel* sender)>;
  using MouseEvent = std::function<void(TKvOpenGLPanel* sender, QMouseEvent* event)>;
  using WheelEvent = std::function<void(TKvOpenGLPanel* sender, QWheelEvent* event)>;

  // parent: the widget that holds an on-screen panel's widget; unused
  // off-screen.
  explicit TKvOpenGLPanel(Mode mode, QWidget* parent = nullptr);
  ~TKvOpenGLPanel();
  TKvOpenGLPanel(const TKvOpenGLPanel&) = delete;
  TKvOpenGLPanel& operator=(const TKvOpenGLPanel&) = delete;

  Mode PanelMode() const { return mode_; }
  // The on-screen panel's widget (nullptr off-screen).
  QWidget* Widget() const { return container_; }
  // The on-screen panel's native OpenGL window (nullptr off-screen).
  QWindow* NativeWindow() const;

  // ---- The pixel-format request; changes take effect at the next creation.
  TPFDPixelTypes PixelType() const { return pixelType_; }
  void SetPFDPixelType(TPFDPixelTypes type);
  TPFDFlags PFDFlags() const { return pfdFlags_; }
  // Keeps exactly one of f_PFD_SUPPORT_GDI and f_PFD_DOUBLEBUFFER (see
  // KeepOneBufferMode).
  void SetPFDFlags(TPFDFlags flags);
  std::uint8_t cColorBits() const { return colorBits_; }
  void SetPFDNumColorBits(std::uint8_t bits);
  std::uint8_t cDepthBits() const { return depthBits_; }
  void SetPFDNumDepthBits(std::uint8_t bits);
  // Accumulation buffers exist on no current platform; the value is kept.
  std::uint8_t cAccBits() const { return accBits_; }
  void SetPFDNumAccBits(std::uint8_t bits) { accBits_ = bits; }
  // Multisampling: 4 samples, else 2, else none, without an error.
  bool MultiSample() const { return multiSample_; }
  void SetMultiSample(bool multiSample);

  // Swap the buffers after the paint handler (double buffering only).
  bool AutoSwapBuffers = true;

  // ---- The bitmap font made with the context.
  bool Font2D_Enabled = false;
  QFont Font2D_Type() const { return font2DType_; }
  void SetFont2DType(const QFont& font) { font2DType_ = font; }
  int Font2D_FirstGylph = 32;
  int Font2D_NumGylph = 96;

  // ---- The outline font made with the context (see outline_font.h).
  bool Font3D_Enabled = false;
  QFont Font3D_Type() const { return font3DType_; }
  // Copies the font's attributes; only the face counts (family, weight,
  // style), since outline glyphs are measured in ems.
  void SetFont3DType(const QFont& font) { font3DType_ = font; }
  int Font3D_FirstGylph = 32;
  int Font3D_NumGylph = 96;
  float Font3D_MaxDeviation = 1.0f;  // ems between a curve and its chords
  float Font3D_Extrustion = 0.1f;    // depth in ems
  TFont3DFormat Font3D_Format() const { return font3DFormat_; }
  void SetFont3DFormat(TFont3DFormat format) { font3DFormat_ = format; }

  // ---- Printing (see PrintRectangle).
  // The screen's pixels an inch, for pglProportional; printing takes one
  // that is not positive as 96 and sets it so.
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetOpenGLPixelsPerInch(int pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }
  TOpenGLPrintScale PrintScale() const { return printScale_; }
  void SetOpenGLPrintScale(TOpenGLPrintScale scale) { printScale_ = scale; }

  // ---- Frame timing: with Fps_Enabled, every Paint is timed, paint handler
  // or none, and FramesPerSecond is the rate that its duration allows (see
  // FramesPerSecondOf).
  bool Fps_Enabled = false;
  int FramesPerSecond() const { return frameTimer_.FramesPerSecond(); }
  // The counter Paint reads (by default the steady clock in nanoseconds).
  void SetPerformanceCounter(FrameTimer::Counter counter, std::int64_t frequency) {
    frameTimer_.SetCounter(std::move(counter), frequency);
  }

  // ---- Events; every one passes the panel as sender.
  NotifyEvent OnInit;    // after the context was made and made current
  NotifyEvent OnPaint;   // the drawing handler; it makes the context current itself
  NotifyEvent OnResize;  // every change of size
  NotifyEvent OnError;   // after ErrorText was set by a failure
  MouseEvent OnMouseDown, OnMouseMove, OnMouseUp;
  WheelEvent OnMouseWheel;
  NotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;
  // A press on the panel while its window is not the active one.
  NotifyEvent OnMouseActivate;

  QString ErrorText;

  // ---- Size, in logical pixels; the buffers are DevicePixelRatio() larger.
  int Width() const;
  int Height() const;
  void SetSize(int width, int height);
  qreal DevicePixelRatio() const;
  // Off-screen only: the ratio of the screen the pictures are for.
  void SetDevicePixelRatio(qreal ratio);
  int BufferWidth() const;
  int BufferHeight() const;

  // ---- The context.
  // Creates the context, the enabled font and raises OnInit, once; a failure
  // reports "Open GL Context Create Failed". Off-screen panels do this on first
  // use; on-screen ones when their window is created.
  void HandleNeeded();
  bool HandleAllocated() const { return context_ != nullptr; }
  // Frees fonts, buffers and the context; the next HandleNeeded starts anew.
  void DestroyHandle();

  // Off-screen only: the next context the panel needs is this one, made
  // ahead (MakeOffscreenContextAhead), instead of one made then; it is waited
  // for when needed. When it gives nothing the panel makes its own.
  void UseContextMadeAhead(std::future<std::unique_ptr<GlContext>> context);

  bool CreateGLContext();
  void DestroyGLContext();
  // Makes this panel's context current (and its buffers the drawing target);
  // returns at once when it already is.
  bool MakeOpenGLPanelCurrent();
  void MakeOpenGLPanelNotCurrent();
  // Shows the drawing when the double-buffer flag is set: on screen the back
  // buffer becomes the front one; off screen the drawing is finished.
  void SwapBuffers();
  // Puts this panel's context into the other panel's display-list share
  // group. A context that exists already is made anew in the group (lists
  // and state of the old one are gone): the enabled font is rebuilt and
  // OnInit runs again.
  bool PanelShareLists(TKvOpenGLPanel* other);

  // Calls OnPaint and, with AutoSwapBuffers and double buffering, swaps.
  void Paint();
  // On screen: asks the window system for a paint. Off screen: paints now.
  void Invalidate();
  void Resize();
  void Error();

  // Looks up OpenGL functions of the panel's context (for framebuffers of the
  // owner's own); valid while the context lives.
  GlProcLoader ProcLoader() const;

  // True when double buffering was requested for the current context.
  bool DoubleBuffered() const { return doubleBuffered_; }
  // True when the current context draws with more than one sample a pixel.
  bool MultiSampled() const { return samples_ > 1; }
  int Samples() const { return samples_; }

  // ---- Reading the drawing back (context made current as needed).
  // BGRA bytes of a rectangle of device pixels, bottom row first, rows
  // rowPixels apart, straight as drawn (not premultiplied).
  bool ReadPixels(int x, int y, int width, int height, void* bgra, int rowPixels);
  // The whole drawing, top row first, as Format_ARGB32 with the device pixel
  // ratio set.
  QImage GrabFramebuffer();

  // ---- Bitmap-font text.
  // Rebuilds the panel's font from Font2D_Type, Font2D_FirstGylph and
  // Font2D_NumGylph.
  void Create2DFont();
  // A font of the caller's (free it with Free2DFont); none when count < 1 or
  // without a context.
  std::unique_ptr<OpenGLFont2D> Create2DFont(const QFont& font, int first, int count);
  void Free2DFont(std::unique_ptr<OpenGLFont2D> font);
  const OpenGLFont2D* CurrentFont2D() const { return font2D_.get(); }
  // The extent of a text in logical pixels, measured with the last bitmap
  // font made; the font argument is not consulted.
  QSize Get2DTextSize(std::string_view text) const;
  QSize Get2DTextSize(const OpenGLFont2D* font, std::string_view text) const;
  void Draw2DText(std::string_view text);
  void Draw2DText(const OpenGLFont2D* font, std::string_view text);

  // ---- Outline-font text (panel_outline_font.cpp); the context must be
  // current to draw, as for bitmap fonts.
  // Rebuilds the panel's font from the Font3D_ properties.
  void Create3DFont();
  // A font of the caller's (free it with Free3DFont); none when count < 1 or
  // without a context.
  std::unique_ptr<OpenGLFont3D> Create3DFont(const QFont& font, int first, TFont3DFormat format,
                                             float extrusion, float deviation, int count);
  void Free3DFont(std::unique_ptr<OpenGLFont3D> font);
  const OpenGLFont3D* CurrentFont3D() const { return font3D_.get(); }
  // Width, height and depth in ems (see MeasureOutlineText).
  void Get3DTextSize(std::string_view text, std::array<double, 3>& size) const;
  void Get3DTextSize(const OpenGLFont3D* font, std::string_view text, std::array<double, 3>& size) const;
  void Draw3DText(std::string_view text);
  void Draw3DText(const OpenGLFont3D* font, std::string_view text);

  // ---- The picture, saved and printed (panel_picture.cpp, print/).
  // Paints the panel and reads the drawing from its own buffers (never from
  // the screen, so a window over the panel is not in it), top row first, in
  // device pixels. An on-screen panel then swaps as Paint would. Null without
  // a context.
  QImage PaintedPicture();
  // Writes the picture as a 24-bit bitmap file, replacing fileName at once
  // when it is complete (the old file stays when anything fails). False, with
  // ErrorText and OnError, on failure.
  bool SaveOpenGLPanelToFile(const QString& fileName);
  // Prints the picture on one page, placed as PrintScale says. Defined in
  // ui/gl/print (library horavel_gl_print, which brings Qt's print support):
  // link it to print. Without a printer argument the system's default
  // printer is used. False, with ErrorText and OnError, on failure.
  bool PrinTKvOpenGLPanel();
  bool PrinTKvOpenGLPanel(QPrinter& printer);

  // ---- Queries (panel_queries.cpp).
  // Whether name occurs anywhere in the context's extension string, so a
  // prefix of a longer name answers true; an empty name, or no context,
  // false.
  bool QueryOpenGLExtention(std::string_view name);
  // Bits a pixel of the panel's screen (the primary one off screen); 0
  // without a screen.
  int GetDisplayBPP() const;
  // The window systems served (X11, Wayland) offer no change of colour depth:
  // false, with ErrorText and OnError.
  bool SetDisplayBPP(int bitsPerPixel);

 private:
  friend class PanelWindow;

  void ApplyWindowFormat();
  bool CreateContextSharing(const GlContext* share);
  bool CreateOffscreenBuffers();
  void ReportError(const QString& text);
  void WindowSurfaceCreated();
  void WindowSurfaceDestroyed();
  void Build2DFont(const RasterisedBitmapFont& glyphs);

  const Mode mode_;
  TPFDPixelTypes pixelType_ = f_PFD_TYPE_RGBA;
  TPFDFlags pfdFlags_ = kDefaultPFDFlags;
  std::uint8_t colorBits_ = 32, depthBits_ = kDefaultDepthBits, accBits_ = 0;
  bool multiSample_ = false;
  QFont font2DType_;
  QFont font3DType_ = LogicalFont("Arial", -9);
  TFont3DFormat font3DFormat_ = f_WGL_FONT_POLYGONS;
  int pixelsPerInch_ = 96;
  TOpenGLPrintScale printScale_ = pglProportional;
  FrameTimer frameTimer_;

  // Off-screen state.
  int width_ = 0, height_ = 0;
  qreal devicePixelRatio_ = 1.0;
  OffscreenFramebuffer framebuffer_;

  // On-screen state.
  PanelWindow* window_ = nullptr;
  QPointer<QWidget> container_;

  std::unique_ptr<GlContext> context_;
  std::future<std::unique_ptr<GlContext>> contextMadeAhead_;
  bool creationTried_ = false;
  bool doubleBuffered_ = false;
  int samples_ = 0;
  std::unique_ptr<OpenGLFont2D> font2D_;
  std::unique_ptr<OpenGLFont3D> font3D_;
  // Metrics of the last bitmap font made, for Get2DTextSize.
  std::shared_ptr<const OpenGLFont2D> measureFont_;
};

}  // namespace horavel
