// SharedEarthTexture: the Earth image as one OpenGL texture with its whole
// mipmap chain, made once per run and bound by every globe panel.
//
// The 4096 x 2048 picture is large: decoding it and reducing it level by
// level runs on a worker thread at the first Request, so the strip starts
// without it and the user-interface thread only uploads the finished levels.
// The texture object is made in the share group of a hidden 1 x 1 off-screen
// panel, the holder; ShareWith puts a panel's context into that group, where
// TextureName() names the same texture.
//
// Who owns what: the program keeps one SharedEarthTexture for the run; it
// owns the holder panel. The texture object belongs to the share group and
// is never deleted here: OpenGL keeps it while any context of the group
// lives (the holder's or a sharing panel's), so panels may come and go and
// even outlive this object. The decoded pixels are freed once uploaded.
//
// Like every OpenGL object it lives on the user-interface thread. It never
// throws and shows no message: a failure sets State::Failed and ErrorText()
// and emits Failed.
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>

namespace horavel {

class TKvOpenGLPanel;
struct DecodedEarth;  // the worker's result

class SharedEarthTexture : public QObject {
  Q_OBJECT

 public:
  enum class State { Idle, Loading, Ready, Failed };

  // jpeg: the Earth image (an equirectangular map, any size). Nothing is read
  // before Request.
  explicit SharedEarthTexture(std::filesystem::path jpeg, QObject* parent = nullptr);
  // A worker still decoding finishes on its own and its result is dropped.
  ~SharedEarthTexture() override;

  // The first call makes the holder panel and starts the decoding; Ready or
  // Failed follows from the event loop (Failed at once, from within this
  // call, when no OpenGL context can be made). Later calls do nothing. The
  // upload leaves no context current: panels make theirs current to draw.
  void Request();

  // Puts the panel's context into the holder's share group: an off-screen
  // panel's context is made when it has none; an on-screen panel's native
  // window is made when it has none (it shows when its widget does). The
  // context is then made anew in the group (lists and state of the old one
  // are gone) and the panel's OnInit runs for each context made; a panel
  // that shares already is left alone. Works before or after Ready; true
  // when the panel shares. A panel whose window is made anew later must
  // share again.
  bool ShareWith(TKvOpenGLPanel* panel);

  // The texture object (RGB, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, repeating),
  // valid in the contexts of the share group; 0 until Ready. The texture
  // environment is each context's own: GL_MODULATE is OpenGL's default.
  unsigned TextureName() const { return texture_; }
  State CurrentState() const { return state_; }
  // Why the texture failed ("cannot open ...", the decoder's or OpenGL's
  // words); empty otherwise.
  const QString& ErrorText() const { return errorText_; }

 signals:
  void Ready();
  void Failed(const QString& errorText);

 private:
  bool EnsureHolder();
  void Finish(DecodedEarth& decoded);
  void Fail(const QString& text);

  const std::filesystem::path jpeg_;
  State state_ = State::Idle;
  QString errorText_;
  unsigned texture_ = 0;
  std::unique_ptr<TKvOpenGLPanel> holder_;
};

}  // namespace horavel
