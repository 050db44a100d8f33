/*
 * Keeps pixel-format flags to exactly one of GDI support and double buffering, settling a clash by
 * the old flags, and picks a sample count of 4, 2 or none from the most a buffer allows.
 */
#include "ui/gl/pfd_flags.h"

namespace horavel {

TPFDFlags KeepOneBufferMode(TPFDFlags oldFlags, TPFDFlags newFlags) {
  const bool gdi = newFlags.Contains(f_PFD_SUPPORT_GDI);
  const bool doubleBuffer = newFlags.Contains(f_PFD_DOUBLEBUFFER);
  // Both asked: the one already in oldFlags is dropped, so the newly added one wins (old GDI, new
  // both gives double buffering).
  if (gdi && doubleBuffer) {
    return oldFlags.Contains(f_PFD_SUPPORT_GDI) ? newFlags.Without(f_PFD_SUPPORT_GDI)
                                                : newFlags.Without(f_PFD_DOUBLEBUFFER);
  }
  // Neither asked: the one not in oldFlags is added, so clearing one mode switches to the other.
  if (!gdi && !doubleBuffer) {
    return oldFlags.Contains(f_PFD_SUPPORT_GDI) ? newFlags.With(f_PFD_DOUBLEBUFFER)
                                                : newFlags.With(f_PFD_SUPPORT_GDI);
  }
  return newFlags;
}

int ChooseSampleCount(int maxSamples) {
  if (maxSamples >= 4) return 4;
  if (maxSamples >= 2) return 2;
  return 0;
}

}  // namespace horavel
