#include "ui/gl/shared_earth_texture.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ui/gl/bmptexture.h"
#include "ui/gl/globe_view.h"
#include "ui/gl/tkvopenglpanel.h"

// After Qt, whose headers bring their own OpenGL declarations.
#include <GL/gl.h>

namespace horavel {

// One level of a mipmap chain: RGB bytes, rows bottom first.
struct MipmapLevel {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

struct DecodedEarth {
  std::vector<MipmapLevel> levels;  // the picture first, 1 x 1 last; none on failure
  std::string error;
};

namespace {

// The next level of a mipmap chain, each pixel the rounded mean of a 2 x 2
// block. The sides halve rounding down, as OpenGL's level sizes do, so an odd
// side's last column or row is left out; a side of 1 stays 1, and a level one
// pixel wide halves only its height (each pixel the mean of two).
MipmapLevel HalfLevel(const MipmapLevel& level) {
  MipmapLevel half;
  half.width = std::max(1, level.width / 2);
  half.height = std::max(1, level.height / 2);
  half.rgb.resize(static_cast<std::size_t>(half.width) * half.height * 3);
  const std::size_t stride = static_cast<std::size_t>(level.width) * 3;
  const std::size_t right = level.width > 1 ? 3 : 0;     // to the block's second column
  const std::size_t up = level.height > 1 ? stride : 0;  // to the block's second row
  unsigned char* out = half.rgb.data();
  for (int y = 0; y < half.height; ++y) {
    const unsigned char* row = level.rgb.data() + 2 * static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < half.width; ++x) {
      const unsigned char* block = row + 6 * static_cast<std::size_t>(x);
      for (int c = 0; c < 3; ++c, ++out) {
        *out = static_cast<unsigned char>(
            (block[c] + block[right + c] + block[up + c] + block[up + right + c] + 2) / 4);
      }
    }
  }
  return half;
}

// Runs on the worker thread: nothing here touches Qt objects or OpenGL.
DecodedEarth Decode(const std::filesystem::path& jpeg) {
  DecodedEarth decoded;
  try {
    std::unique_ptr<BMPTexture> picture = LoadJpegTexture(jpeg, false, decoded.error);
    if (picture == nullptr) return decoded;
    decoded.levels.push_back({picture->Width, picture->Height, std::move(picture->Pixels)});
    while (decoded.levels.back().width > 1 || decoded.levels.back().height > 1) {
      MipmapLevel half = HalfLevel(decoded.levels.back());
      decoded.levels.push_back(std::move(half));
    }
  } catch (const std::bad_alloc&) {
    decoded.levels.clear();
    decoded.error = jpeg.string() + ": not enough memory for its mipmaps";
  }
  return decoded;
}

}  // namespace

SharedEarthTexture::SharedEarthTexture(std::filesystem::path jpeg, QObject* parent)
    : QObject(parent), jpeg_(std::move(jpeg)) {}

SharedEarthTexture::~SharedEarthTexture() = default;

bool SharedEarthTexture::EnsureHolder() {
  if (holder_ == nullptr) {
    holder_ = std::make_unique<TKvOpenGLPanel>(TKvOpenGLPanel::Mode::OffScreen);
    holder_->SetSize(1, 1);
    holder_->HandleNeeded();
  }
  return holder_->HandleAllocated();
}

void SharedEarthTexture::Request() {
  if (state_ != State::Idle) return;
  state_ = State::Loading;
  if (!EnsureHolder()) {
    Fail(QStringLiteral("no OpenGL context for the Earth texture: ") + holder_->ErrorText);
    return;
  }
  // The result comes back through the application object, which outlives
  // this one; the guard is looked at only there, on the user-interface
  // thread, and a destroyed receiver just drops the pixels.
  QPointer<SharedEarthTexture> self(this);
  QThreadPool::globalInstance()->start([self, jpeg = jpeg_] {
    auto decoded = std::make_shared<DecodedEarth>(Decode(jpeg));
    if (QCoreApplication* application = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(
          application,
          [self, decoded] {
            if (self != nullptr) self->Finish(*decoded);
          },
          Qt::QueuedConnection);
    }
  });
}

void SharedEarthTexture::Finish(DecodedEarth& decoded) {
  const std::vector<MipmapLevel> levels = std::move(decoded.levels);  // freed on return
  if (state_ != State::Loading) return;
  if (levels.empty()) return Fail(QString::fromStdString(decoded.error));
  if (!holder_->MakeOpenGLPanelCurrent()) {
    return Fail(QStringLiteral("no OpenGL context for the Earth texture: ") + holder_->ErrorText);
  }
  // An OpenGL that takes smaller textures gets the largest level that fits
  // as its picture.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  const auto first = std::find_if(levels.begin(), levels.end(), [maxSize](const MipmapLevel& level) {
    return level.width <= maxSize && level.height <= maxSize;
  });
  if (first == levels.end()) {
    holder_->MakeOpenGLPanelNotCurrent();
    return Fail(QStringLiteral("OpenGL takes no texture of the Earth image's levels"));
  }
  while (glGetError() != GL_NO_ERROR) {
  }  // earlier errors are not this upload's
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // The environment is the holder's own (each context has its own); the
  // parameters travel with the texture object.
  GlobeView::SetEarthTextureParameters();
  // RGB rows of a width not a multiple of 4 are packed, not padded to 4
  // bytes (OpenGL's default). The holder's context is ours: nothing to restore.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (auto level = first; level != levels.end(); ++level) {
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level - first), GL_RGB, level->width, level->height, 0,
                 GL_RGB, GL_UNSIGNED_BYTE, level->rgb.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // Finished before any other context of the group draws with it.
  glFinish();
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    holder_->MakeOpenGLPanelNotCurrent();
    return Fail(QStringLiteral("OpenGL refused the %1 x %2 Earth texture (error 0x%3)")
                    .arg(first->width)
                    .arg(first->height)
                    .arg(error, 0, 16));
  }
  holder_->MakeOpenGLPanelNotCurrent();
  texture_ = name;
  state_ = State::Ready;
  emit Ready();
}

void SharedEarthTexture::Fail(const QString& text) {
  state_ = State::Failed;
  errorText_ = text;
  emit Failed(errorText_);
}

bool SharedEarthTexture::ShareWith(TKvOpenGLPanel* panel) {
  if (panel == nullptr || !EnsureHolder()) return false;
  // PanelShareLists makes an off-screen panel's missing context itself; an
  // on-screen panel has one only with its native window, made here.
  if (panel->PanelMode() == TKvOpenGLPanel::Mode::OnScreen) panel->HandleNeeded();
  return panel->PanelShareLists(holder_.get());
}

}  // namespace horavel
