// The panel's pixel-format request: the flag set, the pixel types, and the
// rules that turn them into what the platform is asked for.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace horavel {

// Members in ordinal order (0..11); a TPFDFlags set keeps them as bits.
enum TPFDFlag : int {
  f_PFD_DRAW_TO_WINDOW,
  f_PFD_DRAW_TO_BITMAP,
  f_PFD_SUPPORT_GDI,
  f_PFD_SUPPORT_OPENGL,
  f_PFD_GENERIC_ACCELERATED,
  f_PFD_GENERIC_FORMAT,
  f_PFD_NEED_PALETTE,
  f_PFD_NEED_SYSTEM_PALETTE,
  f_PFD_DOUBLEBUFFER,
  f_PFD_STEREO,
  f_PFD_SUPPORT_COMPOSITION,
  f_PFD_SWAP_LAYER_BUFFERS,
};

enum TPFDPixelTypes : int { f_PFD_TYPE_RGBA, f_PFD_TYPE_COLORINDEX };

class TPFDFlags {
 public:
  constexpr TPFDFlags() = default;
  constexpr TPFDFlags(std::initializer_list<TPFDFlag> members) {
    for (TPFDFlag member : members) bits_ |= Bit(member);
  }

  constexpr bool Contains(TPFDFlag member) const { return (bits_ & Bit(member)) != 0; }
  constexpr TPFDFlags With(TPFDFlag member) const { return FromBits(bits_ | Bit(member)); }
  constexpr TPFDFlags Without(TPFDFlag member) const { return FromBits(bits_ & ~Bit(member)); }
  // The two bytes in which the set is stored.
  constexpr std::uint16_t Bits() const { return bits_; }
  static constexpr TPFDFlags FromBits(std::uint16_t bits) {
    TPFDFlags flags;
    flags.bits_ = bits & 0x0FFF;
    return flags;
  }

  friend constexpr bool operator==(TPFDFlags a, TPFDFlags b) { return a.bits_ == b.bits_; }

 private:
  static constexpr std::uint16_t Bit(TPFDFlag member) { return static_cast<std::uint16_t>(1u << member); }
  std::uint16_t bits_ = 0;
};

// The set a new panel starts with.
inline constexpr TPFDFlags kDefaultPFDFlags{f_PFD_DRAW_TO_WINDOW, f_PFD_SUPPORT_OPENGL, f_PFD_DOUBLEBUFFER,
                                            f_PFD_SUPPORT_COMPOSITION};

// The setter's rule: a set keeps exactly one of f_PFD_SUPPORT_GDI and
// f_PFD_DOUBLEBUFFER. With both, the one newly added wins; with neither, the
// one that the old set lacked is added.
TPFDFlags KeepOneBufferMode(TPFDFlags oldFlags, TPFDFlags newFlags);

// Double buffering is asked for exactly when f_PFD_SUPPORT_GDI is absent
// (drawing through the window system's own calls needs a single buffer);
// f_PFD_DOUBLEBUFFER itself is only the setter's bookkeeping.
constexpr bool RequestsDoubleBuffer(TPFDFlags flags) {
  return !flags.Contains(f_PFD_SUPPORT_GDI);
}

// The multisample preference: 4 samples, else 2, else none, given the most
// that the implementation offers.
int ChooseSampleCount(int maxSamples);

}  // namespace horavel
