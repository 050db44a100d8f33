// TClock: one clock of the strip. Its place (a KvPlace: latitude, longitude,
// elevation, the zone that rules its civil time and a display name), what its
// clocks read now and after the next change, the sky results of its current
// local day, and the off-screen panel and bitmap its face is painted on.
#pragma once

#include <QImage>
#include <memory>
#include <string>

#include "app/clock/clock_face.h"
#include "app/clock/clock_label.h"
#include "engine/astro/sky_day.h"
#include "engine/places/kvplace.h"
#include "engine/zoneinfo/kvzonetime.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {

// The sky fields (SkyYear .. MoonSetRec) are those of KvSkyDay; SkyYear starts
// as kSkyRecomputeAll, so the first UpdateSky computes everything.
class TClock : public KvSkyDay, public KvPlace {
 public:
  TClock() : TClock(KvPlace{}) {}
  explicit TClock(const KvPlace& place);
  TClock(const TClock&) = delete;
  TClock& operator=(const TClock&) = delete;

  // What the strip last announced (every time Max() until the first refresh),
  // now at this place, and the state after the next visible change.
  KvZoneTime AnnouncedRec;
  KvZoneTime NowRec;
  KvZoneTime NextRec;

  // The face's panel (off-screen; its context is made on first use) and the
  // finished picture, both the clock's size.
  std::unique_ptr<TKvOpenGLPanel> Panel;
  QImage Bitmap;
  // The panel's display lists and the label's rasterised masks.
  ClockFaceLists FaceLists;
  ClockLabel Label;

  // Brings the sky fields up to date for the local date of NowRec; recomputes
  // only what a change of that date requires. Call after NowRec is resolved.
  void UpdateSky();

  // Sizes the panel and the bitmap to a clock square of size logical pixels
  // at the screen's device pixel ratio.
  void SetSize(int size, qreal devicePixelRatio = 1.0);
};

}  // namespace horavel
