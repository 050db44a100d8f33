#include "app/clock/clock_face.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/clock/moon_disc.h"

#include "ui/gl/bitmap_font.h"

namespace horavel {

void SetClockPanelState() {
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glShadeModel(GL_SMOOTH);

  // Light 1 (not 0) above the dial.
  const GLfloat ambient[] = {0, 0, 0, 1};
  const GLfloat diffuse[] = {0.4f, 0.4f, 0.4f, 1};
  const GLfloat specular[] = {0.5f, 0.5f, 0.5f, 1};
  const GLfloat position[] = {0, 12, 0, 1};
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT1, GL_SPECULAR, specular);
  glLightfv(GL_LIGHT1, GL_POSITION, position);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT1);

  // The current colour sets ambient and diffuse; specular stays white.
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  const GLfloat white[] = {1, 1, 1, 1};
  glMaterialfv(GL_FRONT, GL_AMBIENT, white);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT, GL_SPECULAR, white);
  glMaterialf(GL_FRONT, GL_SHININESS, 127);

  glPolygonMode(GL_FRONT, GL_FILL);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void ClockFaceLists::Compile() {
  if (base_ != 0) return;
  base_ = glGenLists(kItemCount);
  if (base_ == 0) return;
  GLUquadric* quadric = gluNewQuadric();
  gluQuadricNormals(quadric, GLU_SMOOTH);
  gluQuadricDrawStyle(quadric, GLU_FILL);
  auto compile = [&](Item item, auto draw) {
    glNewList(base_ + item, GL_COMPILE);
    draw();
    glEndList();
  };
  // GLU's angles: 0° along +y, 90° along +x; 270° sweeping 180° is the upper
  // half, 90° sweeping 180° the lower one.
  compile(kBand, [&] { gluPartialDisk(quadric, 1.9, 6.6, 30, 5, 270, 180); });
  compile(kDisc, [&] { gluDisk(quadric, 0, 0.9, 16, 1); });
  compile(kFaceUpperRing, [&] { gluPartialDisk(quadric, 6.5, 11.6, 30, 6, 270, 180); });
  compile(kFaceCentre, [&] { gluPartialDisk(quadric, 0, 2, 30, 2, 270, 180); });
  compile(kFaceLowerHalf, [&] { gluPartialDisk(quadric, 0, 11.6, 30, 12, 90, 180); });
  compile(kFaceWhole, [&] { gluDisk(quadric, 0, 11.6, 30, 12); });
  compile(kRim, [&] { gluDisk(quadric, 11.5, 12.5, 60, 2); });
  compile(kHourMarks, [&] {
    glNormal3f(0, 0, 1);
    for (int angle = 0; angle < 360; angle += 30) {
      const float inner = angle % 90 == 0 ? 8.0f : 10.0f;
      glPushMatrix();
      glRotatef(static_cast<float>(angle), 0, 0, 1);
      glBegin(GL_QUADS);
      glVertex2f(0.5f, 11);
      glVertex2f(-0.5f, 11);
      glVertex2f(-0.5f, inner);
      glVertex2f(0.5f, inner);
      glEnd();
      glPopMatrix();
    }
  });
  // Hands are thin wedges: the disk's centre is the tip, the arc the base.
  compile(kHourHand, [&] { gluPartialDisk(quadric, 0, 8, 3, 8, -8, 16); });
  compile(kMinuteHand, [&] { gluPartialDisk(quadric, 0, 11, 2, 11, -4, 7.5); });
  compile(kSecondHand, [&] { gluPartialDisk(quadric, 0, 11, 2, 11, -2, 5); });
  compile(kCentreRed, [&] { gluDisk(quadric, 0, 1.25, 30, 2); });
  compile(kCentreDot, [&] { gluDisk(quadric, 0, 0.25, 4, 1); });
  gluDeleteQuadric(quadric);
}

void ClockFaceLists::Delete() {
  if (base_ != 0) glDeleteLists(base_, kItemCount);
  base_ = 0;
}

void ClockFaceLists::Call(Item item) const {
  glCallList(base_ + item);
}

namespace {

// Draws a list after moving to depth z.
void AtDepth(const ClockFaceLists& lists, ClockFaceLists::Item item, float z) {
  glPushMatrix();
  glTranslatef(0, 0, z);
  lists.Call(item);
  glPopMatrix();
}

// The disc's radius (as the list kDisc draws it).
constexpr double kDiscRadius = 0.9;

// Moves onto a track of the band at fraction (0 the rising end): the disc's
// own frame, whose +x runs along the band (the way the disc travels with the
// counterclockwise band, against it with the clockwise one).
void OnTrack(double fraction, bool clockwise, float track) {
  double angle = fraction * 180.0 + 90.0;
  if (clockwise) angle = -angle;
  glRotated(angle, 0, 0, 1);
  glTranslatef(0, -track, 0);
}

// A Sun or Moon disc on a track of the band.
void BandDisc(const ClockFaceLists& lists, double fraction, bool clockwise, float track) {
  glPushMatrix();
  OnTrack(fraction, clockwise, track);
  lists.Call(ClockFaceLists::kDisc);
  glPopMatrix();
}

// The Moon with its phase: the disc in the dark part's grey, then the lit
// part over it at the same depth. The lit limb faces the Sun: ahead along the
// band (its setting end) while the Moon waxes, behind (its rising end) while
// it wanes. Unlit by the scene's light, whose highlight near the top of the
// band would wash the two greys into one; the lit part is the paler grey of
// the Moon's face, the dark part one that shows on the day's and the
// night's band alike.
// Drawn with the lighting off.
void PhasedMoonDisc(const ClockFaceLists& lists, const ClockFaceState& state, bool clockwise, float track) {
  glPushMatrix();
  OnTrack(state.moonFraction, clockwise, track);
  glColor3ub(76, 76, 86);
  lists.Call(ClockFaceLists::kDisc);
  const int travel = clockwise ? -1 : 1;
  // Eight steps along the half circle: the disc's own sixteen corners.
  const std::vector<DiscPoint> lit =
      LitMoonStrip(state.moonIlluminated, state.moonWaxing ? travel : -travel, kDiscRadius, 8);
  if (!lit.empty()) {
    glColor3ub(214, 214, 204);
    glBegin(GL_TRIANGLE_STRIP);
    for (const DiscPoint& point : lit) glVertex2d(point.x, point.y);
    glEnd();
  }
  glPopMatrix();
}

// A hand pointing at angle degrees clockwise from 12; its tip lies length
// units from the centre. The angle is taken modulo a turn first so that a
// day's worth of second-hand degrees keeps its precision.
void Hand(const ClockFaceLists& lists, ClockFaceLists::Item item, double angle, float z, float length) {
  glPushMatrix();
  glTranslatef(0, 0, z);
  glRotated(-std::fmod(angle, 360.0) - 180.0, 0, 0, 1);
  glTranslatef(0, -length, 0);
  lists.Call(item);
  glPopMatrix();
}

void DifferenceText(const ClockFaceState& state, const OpenGLFont2D& font, int width, int height) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  const int textWidth = MeasureBitmapText(font, state.differenceText).width();
  glColor4ub(16, 16, 16, 255);
  glRasterPos2d(width / 2 - textWidth / 2, 0.33 * height);
  DrawBitmapText(&font, state.differenceText);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

// The perspective of the scene and the dial's place two units above the
// picture's centre.
void SetUpScene(int width, int height) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, static_cast<double>(width) / height, 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 2, 0);
}

// The band, light while the Sun is up.
void DrawBand(bool sunUp, const ClockFaceLists& lists) {
  if (sunUp) {
    glColor3ub(111, 207, 255);
  } else {
    glColor3ub(0, 31, 63);
  }
  AtDepth(lists, ClockFaceLists::kBand, -36.1f);
}

// The Sun and Moon discs on the band, at the band's depth.
// The discs of one pass (MovingPass) at the band's depth: with the light,
// the Sun and a plain Moon; without it, a Moon with its phase. The Sun comes
// first either way: where the two overlap, at one depth, the later wins.
void DrawDiscs(const ClockFaceState& state, const ClockFaceLists& lists, MovingPass pass) {
  const bool clockwise = state.skybandMode == kSkybandClockwise;
  const bool phased = state.moonIlluminated >= 0;
  glPushMatrix();
  glTranslatef(0, 0, -36.1f);
  if (pass == MovingPass::kLit && state.sunFraction >= 0) {
    glColor3ub(255, 254, 128);
    BandDisc(lists, state.sunFraction, clockwise, state.outerSun ? 5.3f : 3.2f);
  }
  if (state.moonFraction >= 0 && (pass == MovingPass::kUnlit) == phased) {
    const float track = state.outerSun ? 3.2f : 5.3f;
    if (phased) {
      PhasedMoonDisc(lists, state, clockwise, track);
    } else {
      glColor3ub(128, 128, 128);
      BandDisc(lists, state.moonFraction, clockwise, track);
    }
  }
  glPopMatrix();
}

// Both passes, the lighting on before and after.
void DrawDiscs(const ClockFaceState& state, const ClockFaceLists& lists) {
  DrawDiscs(state, lists, MovingPass::kLit);
  glDisable(GL_LIGHTING);
  DrawDiscs(state, lists, MovingPass::kUnlit);
  glEnable(GL_LIGHTING);
}

// The white face (leaving the band open when there is one) and the red rim.
void DrawFaceAndRim(bool skyband, std::uint8_t opacity, const ClockFaceLists& lists) {
  using L = ClockFaceLists;
  glColor4ub(255, 255, 255, opacity);
  if (skyband) {
    AtDepth(lists, L::kFaceUpperRing, -36);
    AtDepth(lists, L::kFaceCentre, -36);
    AtDepth(lists, L::kFaceLowerHalf, -36);
  } else {
    AtDepth(lists, L::kFaceWhole, -36);
  }
  glColor3f(1, 0, 0);
  AtDepth(lists, L::kRim, -35.9f);
}

void DrawArrow(const ClockFaceState& state) {
  const float s = static_cast<float>(state.arrowSide);
  glDisable(GL_LIGHTING);
  glLineWidth(1);
  glColor3ub(state.arrowColour[0], state.arrowColour[1], state.arrowColour[2]);
  glPushMatrix();
  glTranslatef(6 * s, 7, -35.9f);
  glBegin(GL_LINES);
  glVertex2f(2 * s, 0);
  glVertex2f(-s, 0);
  glVertex2f(2 * s, 0);
  glVertex2f(s, 1);
  glVertex2f(2 * s, 0);
  glVertex2f(s, -1);
  glEnd();
  glPopMatrix();
  glEnable(GL_LIGHTING);
}

// The hands of one pass: the black hour and minute hands without the light,
// the red second hand with it.
void DrawHands(const ClockFaceState& state, const ClockFaceLists& lists, MovingPass pass) {
  using L = ClockFaceLists;
  const double secs = state.secondsOfDay;
  if (pass == MovingPass::kUnlit) {
    glColor3ub(0, 0, 0);
    Hand(lists, L::kHourHand, secs / 43200.0 * 360.0, -35.8f, 8);
    Hand(lists, L::kMinuteHand, secs / 3600.0 * 360.0, -35.7f, 11);
  } else {
    glColor3f(1, 0, 0);
    Hand(lists, L::kSecondHand, secs / 60.0 * 360.0, -35.6f, 11);
  }
}

void DrawHands(const ClockFaceState& state, const ClockFaceLists& lists) {
  glDisable(GL_LIGHTING);
  DrawHands(state, lists, MovingPass::kUnlit);
  glEnable(GL_LIGHTING);
  DrawHands(state, lists, MovingPass::kLit);
}

// The red hub over the hands and the black dot on it.
void DrawHub(const ClockFaceLists& lists) {
  using L = ClockFaceLists;
  glColor3f(1, 0, 0);
  AtDepth(lists, L::kCentreRed, -35.5f);
  glColor3ub(0, 0, 0);
  AtDepth(lists, L::kCentreDot, -35.4f);
}

// The difference text, the hour marks and the change arrow, in order (the
// text, drawn without the depth test, under the marks).
void DrawMarksAndText(const ClockFaceState& state, const ClockFaceLists& lists, const OpenGLFont2D* font,
                      int width, int height) {
  if (!state.differenceText.empty() && font != nullptr) DifferenceText(state, *font, width, height);
  glColor3ub(0, 0, 0);
  AtDepth(lists, ClockFaceLists::kHourMarks, -35.9f);
  if (state.arrowShown) DrawArrow(state);
}

// What is drawn after the face and the rim, in order.
void DrawAfterRim(const ClockFaceState& state, const ClockFaceLists& lists, const OpenGLFont2D* font,
                  int width, int height) {
  DrawMarksAndText(state, lists, font, width, height);
  DrawHands(state, lists);
  DrawHub(lists);
}

}  // namespace

void DrawClockFace(const ClockFaceState& state, const ClockFaceLists& lists, const OpenGLFont2D* font,
                   int width, int height) {
  SetUpScene(width, height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (state.skybandMode != kSkybandHidden) {
    DrawBand(state.sunFraction >= 0, lists);
    DrawDiscs(state, lists);
  }
  DrawFaceAndRim(state.skybandMode != kSkybandHidden, state.opacity, lists);
  DrawAfterRim(state, lists, font, width, height);
}

StillFaceKey StillFaceKey::Of(const ClockFaceState& state) {
  StillFaceKey key;
  key.skyband = state.skybandMode != kSkybandHidden;
  key.sunUp = key.skyband && state.sunFraction >= 0;
  key.opacity = state.opacity;
  return key;
}

void DrawClockFaceStill(const StillFaceKey& key, const ClockFaceLists& lists, int width, int height) {
  SetUpScene(width, height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (key.skyband) DrawBand(key.sunUp, lists);
  DrawFaceAndRim(key.skyband, key.opacity, lists);
}

// The hub lies nearer than the hands, and the text, which alone is drawn
// without the depth test, lies below the hub and the band: drawn before the
// discs and the hands instead of after, each gives the pixels it gave.
void DrawClockFaceOwn(const ClockFaceState& state, const ClockFaceLists& lists, const OpenGLFont2D* font,
                      int width, int height) {
  SetUpScene(width, height);
  DrawMarksAndText(state, lists, font, width, height);
  DrawHub(lists);
}

void DrawClockFaceMoving(const ClockFaceState& state, const ClockFaceLists& lists, int width, int height,
                         MovingPass pass) {
  SetUpScene(width, height);
  if (state.skybandMode != kSkybandHidden) DrawDiscs(state, lists, pass);
  DrawHands(state, lists, pass);
}

void PixelBox::Add(const PixelBox& other) {
  if (other.Empty()) return;
  if (Empty()) {
    *this = other;
    return;
  }
  x0 = std::min(x0, other.x0);
  y0 = std::min(y0, other.y0);
  x1 = std::max(x1, other.x1);
  y1 = std::max(y1, other.y1);
}

namespace {

// Where the scene of SetUpScene puts points of one depth: gluPerspective's
// projection of a square picture (45 degrees high) after the dial's move two
// units up, then the viewport's map to pixels. At one depth the map is a
// scaling, so the box of projected corners holds the projected shape.
struct DepthProjection {
  double scale, centre;  // pixels per unit at this depth; the picture's centre in pixels
  DepthProjection(double z, int size) {
    const double f = 1.0 / std::tan(22.5 * std::numbers::pi / 180.0);
    scale = f / -z * size / 2.0;
    centre = size / 2.0;
  }
  // The box of a rectangle of the dial's plane, widened by a pixel.
  PixelBox Box(double xMin, double yMin, double xMax, double yMax) const {
    return {static_cast<int>(std::floor(centre + xMin * scale)) - 1,
            static_cast<int>(std::floor(centre + (yMin + 2) * scale)) - 1,
            static_cast<int>(std::ceil(centre + xMax * scale)) + 1,
            static_cast<int>(std::ceil(centre + (yMax + 2) * scale)) + 1};
  }
};

// The box of a hand as Hand() draws it: a wedge of radius `radius` whose tip
// lies length units from the centre, spanning GLU angles first .. first + sweep
// around its tip; in the hand's own frame (pointing down) it lies within
// |x| <= radius * sin(widest angle), -length <= y <= radius - length.
PixelBox HandBox(double angle, double z, double length, double radius, double first, double sweep, int size) {
  const double degree = std::numbers::pi / 180.0;
  const double widest = std::max(std::abs(first), std::abs(first + sweep)) * degree;
  const double half = radius * std::sin(widest);
  const double turn = (-std::fmod(angle, 360.0) - 180.0) * degree;
  const double c = std::cos(turn), s = std::sin(turn);
  double xMin = 1e9, yMin = 1e9, xMax = -1e9, yMax = -1e9;
  for (double x : {-half, half}) {
    for (double y : {-length, radius - length}) {
      const double rx = c * x - s * y, ry = s * x + c * y;
      xMin = std::min(xMin, rx);
      xMax = std::max(xMax, rx);
      yMin = std::min(yMin, ry);
      yMax = std::max(yMax, ry);
    }
  }
  return DepthProjection(z, size).Box(xMin, yMin, xMax, yMax);
}

// The box of a disc of BandDisc or PhasedMoonDisc, at the band's depth.
PixelBox DiscBox(double fraction, bool clockwise, double track, int size) {
  double angle = fraction * 180.0 + 90.0;
  if (clockwise) angle = -angle;
  const double turn = angle * std::numbers::pi / 180.0;
  const double x = track * std::sin(turn), y = -track * std::cos(turn);
  return DepthProjection(-36.1, size).Box(x - kDiscRadius, y - kDiscRadius, x + kDiscRadius, y + kDiscRadius);
}

}  // namespace

// The lengths, radii, angles and depths are those of Compile, DrawHands and
// DrawDiscs.
PixelBox MovingPartsBox(const ClockFaceState& state, int size) {
  const double secs = state.secondsOfDay;
  PixelBox box = HandBox(secs / 43200.0 * 360.0, -35.8, 8, 8, -8, 16, size);
  box.Add(HandBox(secs / 3600.0 * 360.0, -35.7, 11, 11, -4, 7.5, size));
  box.Add(HandBox(secs / 60.0 * 360.0, -35.6, 11, 11, -2, 5, size));
  if (state.skybandMode != kSkybandHidden) {
    const bool clockwise = state.skybandMode == kSkybandClockwise;
    if (state.sunFraction >= 0) box.Add(DiscBox(state.sunFraction, clockwise, state.outerSun ? 5.3 : 3.2, size));
    if (state.moonFraction >= 0) box.Add(DiscBox(state.moonFraction, clockwise, state.outerSun ? 3.2 : 5.3, size));
  }
  // The change arrow stays where it is, but Mesa's software rasteriser draws
  // the pixels of a line cut by the scissor otherwise than those of the
  // whole line: the box takes it whole (the lines of DrawArrow).
  if (state.arrowShown) {
    const double side = state.arrowSide;
    box.Add(DepthProjection(-35.9, size).Box(std::min(5 * side, 8 * side), 6, std::max(5 * side, 8 * side), 8));
  }
  return box;
}

}  // namespace horavel
