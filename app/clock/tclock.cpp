#include "app/clock/tclock.h"

#include "app/clock/strip_painter.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel {

TClock::TClock(const KvPlace& place)
    : KvPlace(place), Panel(std::make_unique<TKvOpenGLPanel>(TKvOpenGLPanel::Mode::OffScreen)) {
  PrepareClockPanel(*Panel, FaceLists);
  SetSize(200);
  // An empty zone at "never": every time Max(), no abbreviation, so that the
  // first refresh announces nothing and asks for a full sky update.
  ResolveZoneTime(AnnouncedRec, "", KvTime::Max(), 0.0);
}

void TClock::UpdateSky() {
  horavel::UpdateSky(*this, Lat, Lng, Zone, NowRec);
}

void TClock::SetSize(int size, qreal devicePixelRatio) {
  Panel->SetDevicePixelRatio(devicePixelRatio);
  Panel->SetSize(size, size);
  const int device = Panel->BufferWidth();
  if (Bitmap.width() != device) {
    Bitmap = QImage(device, device, QImage::Format_ARGB32);
    Bitmap.fill(0);
  }
  Bitmap.setDevicePixelRatio(devicePixelRatio);
}

}  // namespace horavel
