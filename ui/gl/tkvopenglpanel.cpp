/*
 * Implements an OpenGL drawing panel in two modes. On screen, a PanelWindow inside a widget
 * container owns the surface and passes window events to the panel's callbacks; off screen, the
 * context draws into framebuffer_, sized to the panel. The pixel-format request (flags, color and
 * depth bits, multisampling) becomes a GlContextRequest, which is handed to the window's format at
 * once and used whenever a context is made. A context is made through HandleNeeded: directly off
 * screen, or through the window's surface-created event on screen, after which fonts are built and
 * OnInit runs. Drawing and reading entry points first call MakeOpenGLPanelCurrent, which off
 * screen also makes the context on first use.
 */
#include "ui/gl/tkvopenglpanel.h"

#include <QExposeEvent>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

#include "ui/gl/gl_context.h"

// After Qt, whose headers bring their own OpenGL declarations.
#include <GL/gl.h>

namespace horavel {

// The native window of an on-screen panel: it owns the OpenGL surface and
// hands the window system's events to the panel.
class PanelWindow final : public QWindow {
 public:
  explicit PanelWindow(TKvOpenGLPanel* panel) : panel_(panel) { setSurfaceType(QSurface::OpenGLSurface); }

  // Cleared by the panel before it goes, so late events find no panel.
  TKvOpenGLPanel* panel_;

 protected:
  // Surface creation and destruction drive the lifetime of the panel's context. UpdateRequest is
  // consumed here and paints only while the window is exposed; Enter and Leave still go on to
  // QWindow.
  bool event(QEvent* event) override {
    if (panel_ != nullptr) {
      switch (event->type()) {
        case QEvent::PlatformSurface:
          if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
              QPlatformSurfaceEvent::SurfaceCreated) {
            panel_->WindowSurfaceCreated();
          } else {
            panel_->WindowSurfaceDestroyed();
          }
          break;
        case QEvent::UpdateRequest:
          if (isExposed()) panel_->Paint();
          return true;
        case QEvent::Enter:
          if (panel_->OnMouseEnter) panel_->OnMouseEnter(panel_);
          break;
        case QEvent::Leave:
          if (panel_->OnMouseLeave) panel_->OnMouseLeave(panel_);
          break;
        default:
          break;
      }
    }
    return QWindow::event(event);
  }
  void exposeEvent(QExposeEvent*) override {
    if (panel_ != nullptr && isExposed()) panel_->Paint();
  }
  void resizeEvent(QResizeEvent*) override {
    if (panel_ != nullptr) panel_->Resize();
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (panel_ == nullptr) return;
    // OnMouseActivate fires before OnMouseDown, and only when the window is not yet active.
    if (!isActive() && panel_->OnMouseActivate) panel_->OnMouseActivate(panel_);
    pressed_ = true;
    if (panel_->OnMouseDown) panel_->OnMouseDown(panel_, event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (panel_ == nullptr) return;
    if (panel_->OnMouseUp) panel_->OnMouseUp(panel_, event);
    // A click needs an earlier press in this window and a left-button release inside its bounds;
    // pressed_ is cleared on any release.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       QRect(QPoint(0, 0), size()).contains(event->position().toPoint());
    pressed_ = false;
    if (click && panel_->OnClick) panel_->OnClick(panel_);
  }
  void mouseDoubleClickEvent(QMouseEvent*) override {
    if (panel_ != nullptr && panel_->OnDblClick) panel_->OnDblClick(panel_);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (panel_ != nullptr && panel_->OnMouseMove) panel_->OnMouseMove(panel_, event);
  }
  void wheelEvent(QWheelEvent* event) override {
    if (panel_ != nullptr && panel_->OnMouseWheel) panel_->OnMouseWheel(panel_, event);
  }

 private:
  bool pressed_ = false;
};

// Off-screen panels start at 100 x 100 with no window; on screen the container widget takes the
// window, and its size is the panel's.
TKvOpenGLPanel::TKvOpenGLPanel(Mode mode, QWidget* parent)
    : mode_(mode), font2DType_(LogicalFont("Arial", -9)) {
  if (mode_ == Mode::OnScreen) {
    window_ = new PanelWindow(this);
    ApplyWindowFormat();
    container_ = QWidget::createWindowContainer(window_, parent);
  } else {
    width_ = height_ = 100;
  }
}

// The order matters: the context goes while the window still exists, then the window's back
// pointer is cleared so events during teardown reach no panel, then the container goes and deletes
// the window.
TKvOpenGLPanel::~TKvOpenGLPanel() {
  DestroyGLContext();
  if (window_ != nullptr) window_->panel_ = nullptr;
  delete container_.data();  // owns the window
}

QWindow* TKvOpenGLPanel::NativeWindow() const {
  return window_;
}

// ---- The request.

void TKvOpenGLPanel::SetPFDPixelType(TPFDPixelTypes type) {
  pixelType_ = type;
}

// KeepOneBufferMode compares against the old set. For example, from the default set, a new set
// holding both f_PFD_SUPPORT_GDI and f_PFD_DOUBLEBUFFER keeps GDI (the newly added one), so double
// buffering is no longer requested.
void TKvOpenGLPanel::SetPFDFlags(TPFDFlags flags) {
  pfdFlags_ = KeepOneBufferMode(pfdFlags_, flags);
  ApplyWindowFormat();
}

void TKvOpenGLPanel::SetPFDNumColorBits(std::uint8_t bits) {
  colorBits_ = bits;
  ApplyWindowFormat();
}

void TKvOpenGLPanel::SetPFDNumDepthBits(std::uint8_t bits) {
  depthBits_ = bits;
  ApplyWindowFormat();
}

void TKvOpenGLPanel::SetMultiSample(bool multiSample) {
  multiSample_ = multiSample;
  ApplyWindowFormat();
}

namespace {

// Only stereo and the buffer mode are read from the flags; no other flag changes the request.
GlContextRequest RequestFor(TPFDFlags flags, int colorBits, int depthBits, int samples) {
  GlContextRequest request;
  request.doubleBuffer = RequestsDoubleBuffer(flags);
  request.colorBits = colorBits;
  request.depthBits = depthBits;
  request.samples = samples;
  request.stereo = flags.Contains(f_PFD_STEREO);
  return request;
}

}  // namespace

// A window's format is fixed when its surface is made, so every change of the
// request is handed to the window at once and acts at its next creation.
void TKvOpenGLPanel::ApplyWindowFormat() {
  if (window_ == nullptr) return;
  // On screen, multisampling asks for 4 samples with no stepping down; the surface may grant
  // fewer, as SurfaceSamples reports.
  window_->setFormat(SurfaceFormatFor(RequestFor(pfdFlags_, colorBits_, depthBits_, multiSample_ ? 4 : 0)));
}

// ---- Size.

int TKvOpenGLPanel::Width() const {
  return container_ != nullptr ? container_->width() : width_;
}
int TKvOpenGLPanel::Height() const {
  return container_ != nullptr ? container_->height() : height_;
}

// Sizes are clamped to at least 1. On screen only the container is resized, and OnResize arrives
// through the window. Off screen an unchanged size returns early; otherwise the framebuffer is
// rebuilt at the new size (when a context exists) and OnResize runs.
void TKvOpenGLPanel::SetSize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (container_ != nullptr) {
    container_->resize(width, height);
    return;  // the window's resize event follows
  }
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  if (context_ != nullptr && MakeOpenGLPanelCurrent()) CreateOffscreenBuffers();
  Resize();
}

qreal TKvOpenGLPanel::DevicePixelRatio() const {
  return window_ != nullptr ? window_->devicePixelRatio() : devicePixelRatio_;
}

// Only off-screen panels keep a ratio of their own; on screen the window's ratio rules. A value
// that is not positive, or unchanged, is ignored. A change rebuilds the buffers and the 2D font,
// whose glyphs are rasterised at this ratio.
void TKvOpenGLPanel::SetDevicePixelRatio(qreal ratio) {
  if (window_ != nullptr || ratio <= 0 || ratio == devicePixelRatio_) return;
  devicePixelRatio_ = ratio;
  if (context_ != nullptr && MakeOpenGLPanelCurrent()) {
    CreateOffscreenBuffers();
    if (font2D_ != nullptr) Create2DFont();
  }
  Resize();
}

// Buffer sizes are in device pixels: a panel 101 wide at ratio 1.5 gives lround(151.5) = 152.
int TKvOpenGLPanel::BufferWidth() const {
  return std::max(1, static_cast<int>(std::lround(Width() * DevicePixelRatio())));
}
int TKvOpenGLPanel::BufferHeight() const {
  return std::max(1, static_cast<int>(std::lround(Height() * DevicePixelRatio())));
}

// ---- The context.

void TKvOpenGLPanel::HandleNeeded() {
  // creationTried_ stops a failed creation from being retried on every call until DestroyHandle or
  // the surface's destruction clears it.
  if (context_ != nullptr || creationTried_) return;
  if (window_ != nullptr) {
    window_->create();  // its surface event runs WindowSurfaceCreated
    return;
  }
  WindowSurfaceCreated();
}

void TKvOpenGLPanel::DestroyHandle() {
  DestroyGLContext();
  creationTried_ = false;
}

// creationTried_ is set before anything can fail. On failure the error is reported, and fonts and
// OnInit are skipped.
void TKvOpenGLPanel::WindowSurfaceCreated() {
  creationTried_ = true;
  // The font's glyphs need no context: rasterised first, while a context
  // made ahead may still be on its way.
  RasterisedBitmapFont glyphs;
  if (Font2D_Enabled) {
    glyphs = RasteriseBitmapFont(font2DType_, Font2D_FirstGylph, Font2D_NumGylph, DevicePixelRatio());
  }
  if (!CreateGLContext()) {
    ReportError("Open GL Context Create Failed");
    return;
  }
  if (Font3D_Enabled) Create3DFont();
  if (Font2D_Enabled) Build2DFont(glyphs);
  if (OnInit) OnInit(this);
}

void TKvOpenGLPanel::WindowSurfaceDestroyed() {
  DestroyGLContext();
  creationTried_ = false;
}

// On-screen panels always make their context for their window, so a future passed to one is
// dropped.
void TKvOpenGLPanel::UseContextMadeAhead(std::future<std::unique_ptr<GlContext>> context) {
  if (window_ == nullptr) contextMadeAhead_ = std::move(context);
}

bool TKvOpenGLPanel::CreateGLContext() {
  return CreateContextSharing(nullptr);
}

// The old context is destroyed first, and its font lists and buffers go with it. A context made
// ahead is used only for an unshared off-screen context, and get() uses up the future, so later
// recreations make their own. Off screen the request asks for 0 samples, because multisampling
// there lives in framebuffer_.
bool TKvOpenGLPanel::CreateContextSharing(const GlContext* share) {
  DestroyGLContext();
  GlContextRequest request =
      RequestFor(pfdFlags_, colorBits_, depthBits_, window_ != nullptr && multiSample_ ? 4 : 0);
  request.shareWith = share;
  std::string error;
  std::unique_ptr<GlContext> context;
  if (window_ == nullptr && share == nullptr && contextMadeAhead_.valid()) context = contextMadeAhead_.get();
  if (context == nullptr) {
    context = window_ != nullptr ? CreateWindowContext(*window_, request, error)
                                 : CreateOffscreenContext(request, error);
  }
  if (context == nullptr) {
    ReportError(QStringLiteral("wglRenderingContext:") + QString::fromStdString(error));
    return false;
  }
  // A new context that cannot be made current is freed when the local goes out of scope, and the
  // panel is left with none.
  if (!context->MakeCurrent()) {
    ReportError(QStringLiteral("wglMakeCurrent:cannot make the new context current"));
    return false;
  }
  context_ = std::move(context);
  doubleBuffered_ = request.doubleBuffer;
  // On screen the surface reports its real sample count. Off screen a framebuffer failure throws
  // the context away, so context_ is never kept without its buffers.
  if (window_ != nullptr) {
    samples_ = context_->SurfaceSamples();
  } else if (!CreateOffscreenBuffers()) {
    context_->DoneCurrent();
    context_.reset();
    return false;
  }
  return MakeOpenGLPanelCurrent();
}

// The off-screen analogue of choosing and setting a pixel format: buffers of
// the panel's size with the preferred samples (4, else 2, else none).
bool TKvOpenGLPanel::CreateOffscreenBuffers() {
  std::string error;
  GlContext* context = context_.get();
  // Entry points are loaded through this panel's context, which is current here, and are loaded
  // again on every rebuild.
  if (!framebuffer_.Load([context](const char* name) { return context->ProcAddress(name); }, error)) {
    ReportError(QStringLiteral("SetPixelFormat:") + QString::fromStdString(error));
    return false;
  }
  // Samples step down on failure: with a maximum of 8, ChooseSampleCount gives 4; a failure at 4
  // retries at 2, then at 0, and only a failure at 0 is reported.
  int samples = multiSample_ ? ChooseSampleCount(framebuffer_.MaxSamples()) : 0;
  while (!framebuffer_.Create(BufferWidth(), BufferHeight(), samples, depthBits_, error)) {
    if (samples == 0) {
      samples_ = 0;
      ReportError(QStringLiteral("SetPixelFormat:") + QString::fromStdString(error));
      return false;
    }
    samples = samples > 2 ? 2 : 0;
  }
  // The framebuffer's actual sample count; the viewport covers its whole size in device pixels.
  samples_ = framebuffer_.Samples();
  glViewport(0, 0, framebuffer_.Width(), framebuffer_.Height());
  return true;
}

// Font lists and the framebuffer are objects of this context, so they are deleted only when it can
// be made current. Otherwise the framebuffer's handles are abandoned and the fonts are just
// dropped. The context is left not current.
void TKvOpenGLPanel::DestroyGLContext() {
  if (context_ == nullptr) return;
  const bool current = context_->IsCurrent() || context_->MakeCurrent();
  if (font3D_ != nullptr && current) DeleteOutlineFontLists(*font3D_);
  font3D_.reset();
  if (font2D_ != nullptr && current) DeleteBitmapFontLists(*font2D_);
  font2D_.reset();
  if (current) {
    framebuffer_.Destroy();
  } else {
    framebuffer_.Abandon();
  }
  context_->DoneCurrent();
  context_.reset();
  doubleBuffered_ = false;
  samples_ = 0;
}

// Off screen this is also where the context is made lazily, through HandleNeeded. The framebuffer
// is bound only when switching to the context; a context that is already current keeps whatever
// framebuffer is bound.
bool TKvOpenGLPanel::MakeOpenGLPanelCurrent() {
  if (window_ == nullptr) HandleNeeded();
  if (context_ == nullptr) {
    ReportError(QStringLiteral("wglMakeCurrent:the panel has no OpenGL context"));
    return false;
  }
  if (context_->IsCurrent()) return true;
  if (!context_->MakeCurrent()) {
    ReportError(QStringLiteral("wglMakeCurrent:the context cannot be made current"));
    return false;
  }
  if (window_ == nullptr) framebuffer_.BindForDrawing();
  return true;
}

void TKvOpenGLPanel::MakeOpenGLPanelNotCurrent() {
  if (context_ != nullptr && context_->IsCurrent()) context_->DoneCurrent();
}

// Off screen there is no front buffer to show, so a swap only finishes the drawing;
// single-buffered panels do nothing here.
void TKvOpenGLPanel::SwapBuffers() {
  if (!doubleBuffered_ || context_ == nullptr) return;
  if (window_ != nullptr) {
    context_->SwapBuffers();
  } else if (MakeOpenGLPanelCurrent()) {
    glFinish();
  }
}

// Both panels get contexts first (on screen only if their window has already made one). This
// panel's context is then made anew in the other's group, which loses its lists, so fonts and
// OnInit run again. Returns true only when the new context does share.
bool TKvOpenGLPanel::PanelShareLists(TKvOpenGLPanel* other) {
  if (other == nullptr || other == this) return false;
  if (window_ == nullptr) HandleNeeded();
  if (other->window_ == nullptr) other->HandleNeeded();
  if (context_ == nullptr || other->context_ == nullptr) return false;
  if (context_->SharesListsWith(*other->context_)) return true;
  if (!CreateContextSharing(other->context_.get())) return false;
  if (Font3D_Enabled) Create3DFont();
  if (Font2D_Enabled) Create2DFont();
  if (OnInit) OnInit(this);
  return context_->SharesListsWith(*other->context_);
}

// The loader holds the context present at this call, so it must be fetched again after the context
// is made anew.
GlProcLoader TKvOpenGLPanel::ProcLoader() const {
  GlContext* context = context_.get();
  return [context](const char* name) { return context != nullptr ? context->ProcAddress(name) : nullptr; };
}

// ---- Painting and events.

void TKvOpenGLPanel::Paint() {
  if (window_ == nullptr) HandleNeeded();
  const FrameTiming timing(Fps_Enabled ? &frameTimer_ : nullptr);
  // Without OnPaint nothing is drawn, finished or swapped.
  if (!OnPaint) return;
  OnPaint(this);
  if (context_ == nullptr) return;
  // With AutoSwapBuffers the drawing is finished before the swap. Single-buffered windows are
  // flushed instead, and single-buffered off-screen panels need neither.
  if (AutoSwapBuffers && doubleBuffered_) {
    if (MakeOpenGLPanelCurrent()) glFinish();
    SwapBuffers();
  } else if (!doubleBuffered_ && window_ != nullptr && MakeOpenGLPanelCurrent()) {
    glFlush();  // a single buffer shows what reached it
  }
}

// On screen the paint waits for the window's next update request; off screen it happens at once.
void TKvOpenGLPanel::Invalidate() {
  if (window_ != nullptr) {
    window_->requestUpdate();
  } else {
    Paint();
  }
}

void TKvOpenGLPanel::Resize() {
  if (OnResize) OnResize(this);
}

void TKvOpenGLPanel::Error() {
  if (OnError) OnError(this);
}

void TKvOpenGLPanel::ReportError(const QString& text) {
  ErrorText = text;
  Error();
}

// ---- Reading back.

bool TKvOpenGLPanel::ReadPixels(int x, int y, int width, int height, void* bgra, int rowPixels) {
  // Off screen the framebuffer does the read. On screen the back buffer is read when double
  // buffered, rowPixels sets the row stride of the destination in pixels, and the client
  // pixel-store state is saved and restored so the caller's packing is untouched.
  if (!MakeOpenGLPanelCurrent()) return false;
  if (window_ == nullptr) {
    framebuffer_.ReadBgra(x, y, width, height, bgra, rowPixels);
    return true;
  }
  glReadBuffer(doubleBuffered_ ? GL_BACK : GL_FRONT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ROW_LENGTH, rowPixels);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
  glPopClientAttrib();
  return true;
}

// Reads the whole buffer in device pixels. bytesPerLine()/4 is the image's row stride in 32-bit
// pixels, and any failure gives a null image. GL_BGRA bytes match Format_ARGB32 on little-endian
// machines.
QImage TKvOpenGLPanel::GrabFramebuffer() {
  const int width = BufferWidth(), height = BufferHeight();
  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull() || !ReadPixels(0, 0, width, height, image.bits(), image.bytesPerLine() / 4)) {
    return QImage();
  }
  image.mirror(false, true);  // OpenGL's rows run bottom first
  image.setDevicePixelRatio(DevicePixelRatio());
  return image;
}

// ---- Bitmap fonts.

void TKvOpenGLPanel::Create2DFont() {
  if (context_ == nullptr) return;
  Build2DFont(RasteriseBitmapFont(font2DType_, Font2D_FirstGylph, Font2D_NumGylph, DevicePixelRatio()));
}

// The old lists are freed before the new ones are built. measureFont_ is a separate copy, so
// measuring needs no context and still works after DestroyGLContext.
void TKvOpenGLPanel::Build2DFont(const RasterisedBitmapFont& glyphs) {
  if (context_ == nullptr || !MakeOpenGLPanelCurrent()) return;
  if (font2D_ != nullptr) DeleteBitmapFontLists(*font2D_);
  font2D_ = BuildBitmapFont(glyphs);
  if (font2D_ != nullptr) measureFont_ = std::make_shared<const OpenGLFont2D>(*font2D_);
}

// The caller owns the result and frees its lists through Free2DFont while the context lives; the
// result also becomes the measuring font.
std::unique_ptr<OpenGLFont2D> TKvOpenGLPanel::Create2DFont(const QFont& font, int first, int count) {
  if (context_ == nullptr || !MakeOpenGLPanelCurrent()) return nullptr;
  auto result = BuildBitmapFont(font, first, count, DevicePixelRatio());
  if (result != nullptr) measureFont_ = std::make_shared<const OpenGLFont2D>(*result);
  return result;
}

void TKvOpenGLPanel::Free2DFont(std::unique_ptr<OpenGLFont2D> font) {
  if (font != nullptr && context_ != nullptr && MakeOpenGLPanelCurrent()) DeleteBitmapFontLists(*font);
}

QSize TKvOpenGLPanel::Get2DTextSize(std::string_view text) const {
  return measureFont_ != nullptr ? MeasureBitmapText(*measureFont_, text) : QSize();
}

// The font argument is not read: measuring always uses the most recently built font.
QSize TKvOpenGLPanel::Get2DTextSize(const OpenGLFont2D*, std::string_view text) const {
  return Get2DTextSize(text);
}

void TKvOpenGLPanel::Draw2DText(std::string_view text) {
  DrawBitmapText(font2D_.get(), text);
}

void TKvOpenGLPanel::Draw2DText(const OpenGLFont2D* font, std::string_view text) {
  DrawBitmapText(font, text);
}

}  // namespace horavel
