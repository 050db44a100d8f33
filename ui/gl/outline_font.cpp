#include "ui/gl/outline_font.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <deque>

namespace horavel {

namespace {

struct Point {
  double x = 0, y = 0;
};
using Contour = std::vector<Point>;

// A cubic curve is halved at most this often: 1024 chords, enough for any
// deviation down to a design unit, and a bound on a caller's tiny deviation.
constexpr int kMaxHalvings = 10;

double DistanceFromSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

Point Midpoint(Point a, Point b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Appends the chords of a cubic Bézier curve from p0 (already in out) to p3.
// The curve lies in the hull of its control points, and the distance from the
// chord is convex, so it is at most that of p1 or p2: once both lie within
// the deviation, so does the curve. Otherwise the curve is halved (de
// Casteljau) and each half flattened.
void FlattenCubic(Point p0, Point p1, Point p2, Point p3, double deviation, int depth, Contour& out) {
  if (depth >= kMaxHalvings ||
      std::max(DistanceFromSegment(p1, p0, p3), DistanceFromSegment(p2, p0, p3)) <= deviation) {
    out.push_back(p3);
    return;
  }
  const Point p01 = Midpoint(p0, p1), p12 = Midpoint(p1, p2), p23 = Midpoint(p2, p3);
  const Point p012 = Midpoint(p01, p12), p123 = Midpoint(p12, p23);
  const Point middle = Midpoint(p012, p123);
  FlattenCubic(p0, p01, p012, middle, deviation, depth + 1, out);
  FlattenCubic(middle, p123, p23, p3, deviation, depth + 1, out);
}

// Drops repeated points, and the closing point that repeats the first;
// contours of fewer than three points enclose nothing and are dropped.
void KeepContour(Contour& contour, std::vector<Contour>& contours) {
  Contour clean;
  for (const Point& p : contour) {
    if (clean.empty() || p.x != clean.back().x || p.y != clean.back().y) clean.push_back(p);
  }
  while (clean.size() > 1 && clean.back().x == clean.front().x && clean.back().y == clean.front().y) {
    clean.pop_back();
  }
  if (clean.size() >= 3) contours.push_back(std::move(clean));
  contour.clear();
}

// The glyph's path (font units, y down) as closed polygons in ems, y up.
std::vector<Contour> FlattenPath(const QPainterPath& path, double unitsPerEm, double deviation) {
  std::vector<Contour> contours;
  Contour current;
  auto em = [unitsPerEm](const QPainterPath::Element& e) {
    return Point{e.x / unitsPerEm, -e.y / unitsPerEm};
  };
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element& element = path.elementAt(i);
    switch (element.type) {
      case QPainterPath::MoveToElement:
        KeepContour(current, contours);
        current.push_back(em(element));
        break;
      case QPainterPath::LineToElement:
        current.push_back(em(element));
        break;
      case QPainterPath::CurveToElement:
        if (i + 2 < path.elementCount() && !current.empty()) {
          FlattenCubic(current.back(), em(element), em(path.elementAt(i + 1)), em(path.elementAt(i + 2)),
                       deviation, 0, current);
        }
        i += 2;
        break;
      case QPainterPath::CurveToDataElement:
        break;  // consumed with its curve
    }
  }
  KeepContour(current, contours);
  return contours;
}

double SignedArea(const Contour& contour) {
  double twice = 0;
  for (std::size_t i = 0; i < contour.size(); ++i) {
    const Point& a = contour[i];
    const Point& b = contour[(i + 1) % contour.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

// ---- Filling with the GLU tessellator: triangles collected in memory, so
// that their winding can be checked before they go into a display list.

struct Tessellation {
  std::deque<std::array<GLdouble, 3>> vertices;  // GLU keeps pointers to them
  std::vector<Point> triangles;                  // three points a triangle
  bool failed = false;
};

void GLAPIENTRY OnVertex(void* vertex, void* data) {
  const auto* v = static_cast<const GLdouble*>(vertex);
  static_cast<Tessellation*>(data)->triangles.push_back({v[0], v[1]});
}

// Where contours cross, the tessellator asks for a vertex of its own.
void GLAPIENTRY OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
  auto* t = static_cast<Tessellation*>(data);
  t->vertices.push_back({coords[0], coords[1], coords[2]});
  *out = t->vertices.back().data();
}

// Registering an edge-flag callback makes the tessellator give independent
// triangles only (no fans or strips).
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}

void GLAPIENTRY OnError(GLenum, void* data) {
  static_cast<Tessellation*>(data)->failed = true;
}

// Triangles covering the glyph (non-zero winding, as fonts are filled), each
// counter-clockwise seen from +z; none when the tessellator gives up.
std::vector<Point> FillTriangles(GLUtesselator* tessellator, const std::vector<Contour>& contours) {
  Tessellation t;
  gluTessBeginPolygon(tessellator, &t);
  for (const Contour& contour : contours) {
    gluTessBeginContour(tessellator);
    for (const Point& p : contour) {
      t.vertices.push_back({p.x, p.y, 0});
      gluTessVertex(tessellator, t.vertices.back().data(), t.vertices.back().data());
    }
    gluTessEndContour(tessellator);
  }
  gluTessEndPolygon(tessellator);
  if (t.failed || t.triangles.size() % 3 != 0) return {};
  for (std::size_t i = 0; i < t.triangles.size(); i += 3) {
    const Point a = t.triangles[i], b = t.triangles[i + 1], c = t.triangles[i + 2];
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 0)
      std::swap(t.triangles[i + 1], t.triangles[i + 2]);
  }
  return std::move(t.triangles);
}

GLUtesselator* NewTessellator() {
  GLUtesselator* tessellator = gluNewTess();
  if (tessellator == nullptr) return nullptr;
  gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  gluTessNormal(tessellator, 0, 0, 1);
  gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
  gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
  gluTessCallback(tessellator, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
  gluTessCallback(tessellator, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
  return tessellator;
}

// ---- The display list of one glyph.

void EmitFilled(GLUtesselator* tessellator, const std::vector<Contour>& contours, double extrusion) {
  const std::vector<Point> triangles =
      tessellator != nullptr ? FillTriangles(tessellator, contours) : std::vector<Point>();
  glBegin(GL_TRIANGLES);
  glNormal3d(0, 0, 1);
  for (const Point& p : triangles) glVertex3d(p.x, p.y, 0);
  if (extrusion > 0) {
    glNormal3d(0, 0, -1);
    for (std::size_t i = 0; i < triangles.size(); i += 3) {  // reversed: counter-clockwise seen from -z
      glVertex3d(triangles[i].x, triangles[i].y, -extrusion);
      glVertex3d(triangles[i + 2].x, triangles[i + 2].y, -extrusion);
      glVertex3d(triangles[i + 1].x, triangles[i + 1].y, -extrusion);
    }
  }
  glEnd();
  if (extrusion <= 0) return;

  // A font winds its outer contours one way and its holes the other, so the
  // glyph lies on the same side of every edge: on the left of the direction
  // of travel when the contours' areas add up positive (counter-clockwise
  // outsides), else on the right. Each side quad faces away from it.
  double total = 0;
  for (const Contour& contour : contours) total += SignedArea(contour);
  const bool glyphOnLeft = total >= 0;
  glBegin(GL_QUADS);
  for (const Contour& contour : contours) {
    for (std::size_t i = 0; i < contour.size(); ++i) {
      const Point p = contour[i], q = contour[(i + 1) % contour.size()];
      const double dx = q.x - p.x, dy = q.y - p.y, length = std::hypot(dx, dy);
      if (length == 0) continue;
      if (glyphOnLeft) {
        glNormal3d(dy / length, -dx / length, 0);
        glVertex3d(p.x, p.y, 0);
        glVertex3d(p.x, p.y, -extrusion);
        glVertex3d(q.x, q.y, -extrusion);
        glVertex3d(q.x, q.y, 0);
      } else {
        glNormal3d(-dy / length, dx / length, 0);
        glVertex3d(p.x, p.y, 0);
        glVertex3d(q.x, q.y, 0);
        glVertex3d(q.x, q.y, -extrusion);
        glVertex3d(p.x, p.y, -extrusion);
      }
    }
  }
  glEnd();
}

// The outlines of the front and, when extruded, of the back.
void EmitLines(const std::vector<Contour>& contours, double extrusion) {
  for (double z : {0.0, -extrusion}) {
    for (const Contour& contour : contours) {
      glBegin(GL_LINE_LOOP);
      for (const Point& p : contour) glVertex3d(p.x, p.y, z);
      glEnd();
    }
    if (extrusion <= 0) break;
  }
}

quint32 GlyphFor(const QRawFont& font, int code) {
  const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(code <= 0xFFFF ? code : 0xFFFD)));
  return glyphs.isEmpty() ? 0 : glyphs.front();
}

}  // namespace

std::unique_ptr<OpenGLFont3D> BuildOutlineFont(const QFont& font, int first, TFont3DFormat format,
                                               float extrusion, float deviation, int count) {
  if (count < 1 || first < 0) return nullptr;
  QFont face(font);
  face.setHintingPreference(QFont::PreferNoHinting);  // outlines as designed, not fitted to pixels
  QRawFont raw = QRawFont::fromFont(face);
  if (!raw.isValid() || raw.unitsPerEm() <= 0) return nullptr;
  // At a pixel size of one em in font units, paths and metrics come in font
  // units, as exact as the font has them.
  const double unitsPerEm = raw.unitsPerEm();
  raw.setPixelSize(unitsPerEm);

  const GLuint base = glGenLists(count);
  if (base == 0) return nullptr;
  auto result = std::make_unique<OpenGLFont3D>();
  result->First = first;
  result->Count = count;
  result->ListBase = static_cast<int>(base);
  result->Extrusion = std::isfinite(extrusion) && extrusion > 0 ? extrusion : 0.0f;
  result->Metrics.resize(static_cast<std::size_t>(count));
  const double maxDeviation = std::isfinite(deviation) && deviation > 0 ? deviation : 1.0 / unitsPerEm;

  GLUtesselator* tessellator = format == f_WGL_FONT_POLYGONS ? NewTessellator() : nullptr;
  for (int i = 0; i < count; ++i) {
    const quint32 glyph = GlyphFor(raw, first + i);
    const QPainterPath path = raw.pathForGlyph(glyph);
    const std::vector<Contour> contours = FlattenPath(path, unitsPerEm, maxDeviation);

    GlyphMetricsFloat& metrics = result->Metrics[static_cast<std::size_t>(i)];
    if (!path.isEmpty()) {
      const QRectF box = path.boundingRect();
      metrics.BlackBoxX = static_cast<float>(box.width() / unitsPerEm);
      metrics.BlackBoxY = static_cast<float>(box.height() / unitsPerEm);
      metrics.GlyphOriginX = static_cast<float>(box.left() / unitsPerEm);
      metrics.GlyphOriginY = static_cast<float>(-box.top() / unitsPerEm);
    }
    QPointF advance;
    if (raw.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics)) {
      metrics.CellIncX = static_cast<float>(advance.x() / unitsPerEm);
      metrics.CellIncY = static_cast<float>(-advance.y() / unitsPerEm);
    }

    glNewList(base + static_cast<GLuint>(i), GL_COMPILE);
    if (format == f_WGL_FONT_POLYGONS) {
      EmitFilled(tessellator, contours, result->Extrusion);
    } else {
      EmitLines(contours, result->Extrusion);
    }
    glTranslatef(metrics.CellIncX, metrics.CellIncY, 0.0f);
    glEndList();
  }
  if (tessellator != nullptr) gluDeleteTess(tessellator);
  return result;
}

void DeleteOutlineFontLists(const OpenGLFont3D& font) {
  if (font.ListBase != 0 && font.Count > 0) glDeleteLists(static_cast<GLuint>(font.ListBase), font.Count);
}

void MeasureOutlineText(const OpenGLFont3D* font, std::string_view text, std::array<double, 3>& size) {
  if (font == nullptr || text.empty()) return;
  size = {0, 0, font->Extrusion};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int index = static_cast<unsigned char>(text[i]) - font->First;
    if (index < 0 || index >= font->Count) {
      size = {0, 0, 0};
      return;
    }
    const GlyphMetricsFloat& metrics = font->Metrics[static_cast<std::size_t>(index)];
    const bool last = i + 1 == text.size();
    size[0] += last ? metrics.BlackBoxX : metrics.CellIncX;
    size[1] += last ? metrics.BlackBoxY : metrics.CellIncY;
  }
}

void DrawOutlineText(const OpenGLFont3D* font, std::string_view text) {
  if (font == nullptr || text.empty()) return;
  for (unsigned char byte : text) {
    if (byte < font->First || byte >= font->First + font->Count) return;
  }
  GLint frontFace = GL_CCW;
  glGetIntegerv(GL_FRONT_FACE, &frontFace);
  glPushAttrib(GL_LIST_BIT);
  glListBase(static_cast<GLuint>(font->ListBase - font->First));
  glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
  glPopAttrib();
  glFrontFace(static_cast<GLenum>(frontFace));
}

}  // namespace horavel
