// The quantities of one instant (epoch: ΔT, nutation, obliquity) and of one
// instant at one place (observer: UT, sidereal times, local mean time and the
// observer's geocentric position).
#pragma once

#include "engine/astro/frames.h"
#include "engine/time/kvangle.h"
#include "engine/time/kvtime.h"

namespace horavel {

struct KvEpoch {
  KvTime Time;        // Terrestrial Time
  double DeltaT = 0;  // TT - UT in KvTime units
  KvAngle NutLng;     // Δψ
  KvAngle NutObl;     // Δε
  KvAngle MeanObl;    // ε0
  KvAngle TrueObl;    // ε = ε0 + Δε
};

struct KvObserver {
  KvTime Time;   // Terrestrial Time
  KvTime Ut;     // Time - the epoch's DeltaT
  KvAngle Gmst;  // Greenwich mean sidereal time
  KvAngle Gast;  // Greenwich apparent sidereal time
  KvAngle Lat;   // geodetic latitude
  KvAngle Lng;   // east positive
  KvTime Lmt;    // local mean time: Ut + the longitude as time
  KvAngle Lmst;  // local mean sidereal time
  KvAngle Last;  // local apparent sidereal time
  KvXyz Pos;     // geocentric position, true equator of date, astronomical units
};

// The observer's geocentric position for the geodetic latitude, the local
// apparent sidereal time and the height in metres (Meeus, Astronomical
// Algorithms, chapter 11, with the IAU 1976 ellipsoid).
KvXyz ObserverPosition(const KvAngle& lat, const KvAngle& last, double heightMetres);

// Fills the epoch for the Terrestrial Time t.
void SetEpoch(KvEpoch& epoch, KvTime t);
// Fills the observer for the Terrestrial Time t, using the epoch's ΔT and
// nutation; the epoch may be one taken earlier the same day. The height is 0.
void SetObserver(KvObserver& observer, const KvEpoch& epoch, KvTime t, const KvAngle& lat,
                 const KvAngle& lng);

}  // namespace horavel
