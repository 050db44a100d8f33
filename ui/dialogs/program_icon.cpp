/*
 * Paints a clock face with QPainter at several pixel sizes and puts the pixmaps into one icon,
 * built on the first call and returned from then on.
 */
#include "ui/dialogs/program_icon.h"

#include <QPainter>
#include <QPixmap>

namespace horavel {

namespace {

QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Centring and scaling map a 26-unit square onto the pixmap, so the 12.5 rim just fits: at 16 px
  // the scale is about 0.62 and the rim about 7.7 px.
  painter.translate(size / 2.0, size / 2.0);
  painter.scale(size / 26.0, size / 26.0);  // the face in model units: rim radius 12.5
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 0, 0));
  painter.drawEllipse(QPointF(0, 0), 12.5, 12.5);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(0, 0), 11.5, 11.5);
  painter.setBrush(QColor(111, 207, 255));  // the daytime sky band
  // Qt angles run in sixteenths of a degree anticlockwise from three o'clock, so 0 to 180 * 16
  // fills the upper half.
  painter.drawPie(QRectF(-6.6, -6.6, 13.2, 13.2), 0, 180 * 16);
  painter.setBrush(Qt::white);
  painter.drawPie(QRectF(-1.9, -1.9, 3.8, 3.8), 0, 180 * 16);
  painter.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(0, 0), QPointF(5.5, 3.5));   // hour hand at ten past four
  painter.drawLine(QPointF(0, 0), QPointF(5.0, -9.0));  // minute hand
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 0, 0));
  painter.drawEllipse(QPointF(0, 0), 1.6, 1.6);
  return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
  static const QIcon icon = [] {
    QIcon made;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) made.addPixmap(DrawIcon(size));
    return made;
  }();
  return icon;
}

}  // namespace horavel
