// What one clock face shows, and its drawing with OpenGL: a dial with hour
// marks and three hands, optionally a sky band with the Sun and the Moon
// travelling from rising to setting, a blinking arrow before a clock change
// and the time difference to the home clock.
//
// The scene: the eye at the origin looking along -z, a 45° perspective; the
// dial lies between z = -36.1 and z = -35.4 and sits two units above the
// picture's centre, leaving room for the label. One unit is the dial's scale:
// the white face has radius 11.6, the red rim reaches 12.5.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/settings/settings_keys.h"

namespace horavel {

struct OpenGLFont2D;

struct ClockFaceState {
  double secondsOfDay = 0.0;         // local time since midnight, in seconds
  int skybandMode = kSkybandHidden;  // one of SkybandModes
  double sunFraction = -1.0;         // 0 at rising .. 1 at setting; below 0: not up
  double moonFraction = -1.0;
  // The Moon's lit fraction (0 new .. 1 full) and whether it waxes; below 0:
  // a plain disc, without its phase.
  double moonIlluminated = -1.0;
  bool moonWaxing = true;
  bool outerSun = false;  // the Sun on the outer track (the Moon then inside)
  std::uint8_t opacity = 255;
  bool arrowShown = false;
  int arrowSide = 1;  // 1: at the right, pointing right (forward); -1: left
  std::array<std::uint8_t, 3> arrowColour{};
  std::string differenceText;  // empty: none shown
};

// The OpenGL state that faces are drawn with; set once per context.
void SetClockPanelState();

// The parts of the scene that never change, compiled into display lists of
// the current context (once per context).
class ClockFaceLists {
 public:
  enum Item : int {
    kBand,
    kDisc,
    kFaceUpperRing,
    kFaceCentre,
    kFaceLowerHalf,
    kFaceWhole,
    kRim,
    kHourMarks,
    kHourHand,
    kMinuteHand,
    kSecondHand,
    kCentreRed,
    kCentreDot,
    kItemCount
  };

  void Compile();
  bool IsCompiled() const { return base_ != 0; }
  // Frees the lists; their context must be current.
  void Delete();
  void Call(Item item) const;

 private:
  unsigned base_ = 0;
};

// Draws the face into the current viewport (and scissor box), which is width
// by height logical pixels. Clears colour and depth first. font draws the
// difference text (none: no text).
void DrawClockFace(const ClockFaceState& state, const ClockFaceLists& lists, const OpenGLFont2D* font,
                   int width, int height);

// The same picture in three steps, for drawing many faces, tick after tick.
// What is the same for every clock of one band mode, band colour and opacity
// (the band, the face and the rim: most of the scene's triangles) is drawn
// once (DrawClockFaceStill, with the clear); its colour and depth samples
// are copied under each clock, DrawClockFaceOwn adds what the clock keeps
// from tick to tick (its difference text, the hour marks, its change arrow
// and the hub over the hands) and DrawClockFaceMoving the parts that move
// (the Sun and Moon discs and the hands). Drawing the discs after the face
// and the hub before the hands changes no pixel: the discs lie behind the
// face, at the band's depth (where the later one wins as before), the hub
// in front of the hands, and nothing is blended, so the depth test alone
// decides; the text, drawn without it, stays clear of the band and the hub.
struct StillFaceKey {
  bool skyband = false;
  bool sunUp = false;  // the band's colour
  std::uint8_t opacity = 255;

  static StillFaceKey Of(const ClockFaceState& state);
  bool operator==(const StillFaceKey&) const = default;
  // One number per kind, for ordering clocks kind by kind.
  int Rank() const { return (skyband ? 512 : 0) + (sunUp ? 256 : 0) + opacity; }
};
void DrawClockFaceStill(const StillFaceKey& key, const ClockFaceLists& lists, int width, int height);
void DrawClockFaceOwn(const ClockFaceState& state, const ClockFaceLists& lists, const OpenGLFont2D* font,
                      int width, int height);
// The moving parts in two passes, each over many clocks, so that the
// lighting is switched twice a batch instead of four times a clock: kLit,
// with the lighting on, draws the Sun, a Moon without its phase and the
// second hand; kUnlit, with the lighting off, a Moon with its phase and the
// hour and minute hands. The same pixels as in one go: the Sun still comes
// before the Moon (at one depth the later wins) and the depth test alone
// decides between the rest.
enum class MovingPass { kLit, kUnlit };
void DrawClockFaceMoving(const ClockFaceState& state, const ClockFaceLists& lists, int width, int height,
                         MovingPass pass);

// A rectangle of a picture's pixels, OpenGL's way: x and y count from the
// lower left corner, x1 and y1 are past the last column and row.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  void Add(const PixelBox& other);
  bool operator==(const PixelBox&) const = default;
};

// The pixels of a size x size picture of state that the parts which move from
// tick to tick (the three hands and the Sun and Moon discs) may touch, with a
// pixel to spare on every side for the samples at their edges, and the change
// arrow when shown, whose lines must not be cut; not clipped to the picture.
// Redrawing a picture's moving parts within the box of their old
// places and that of their new ones gives every pixel a whole redraw would.
PixelBox MovingPartsBox(const ClockFaceState& state, int size);

}  // namespace horavel
