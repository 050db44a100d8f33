// The strip's refresh, once a second and after every change: zone times and
// announcements, size and place on the desktop, sort, sky, paint. Also the
// mouse: selecting, dragging and the hints.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QFont>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <algorithm>
#include <cstring>

#include "app/clock/clock_label.h"
#include "app/clock/paint_clock.h"
#include "app/clock/tclock.h"
#include "app/settings/settings_keys.h"
#include "app/strip/explore_view.h"
#include "app/strip/strip_rules.h"
#include "app/strip/strip_sort.h"
#include "app/strip/keyboard_focus.h"
#include "app/strip/tmainwindow.h"
#include "app/strip/window_shape.h"
#include "engine/astro/moon_elp.h"
#include "engine/time/duration.h"
#include "engine/time/kvstd.h"
#include "engine/zoneinfo/resolve.h"
#include "ui/dialogs/datetime_conversion.h"

namespace horavel {

namespace {

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The tray icon's hint: the home clock's date and time, its abbreviation and
// its place.
QString HomeHint(const TClock& home, const KvZoneTime& r) {
  return FormatDayDateTime(r.Wall) + ' ' + Utf8(r.Abbreviation) + "  (" +
         Utf8(PlaceText(home.Name, home.Lat, home.Lng)) + ')';
}

}  // namespace

void TMainWindow::SetClockSize(int size) {
  ClockSize = static_cast<int>(KeyFor(&Settings::drawSize).Settle(size));
  for (int i = 0; i < ClockCount; ++i) Clocks[i]->SetSize(ClockSize, devicePixelRatioF());
}

void TMainWindow::RefreshClocks() {
  if (shutDown_) return;
  if (ClockCount == 0) {
    close();
    return;
  }
  const KvTime now = KvTime::Now().TruncatedTo(KvTime::UnitsPerSecond);

  // Announce every clock whose offset or abbreviation changed since the last
  // refresh; a new or just edited clock (announced "never") only starts.
  ChangeAnnouncement announcement;
  for (int i = ClockCount - 1; i >= 0; --i) {
    TClock& clock = *Clocks[i];
    KvZoneTime r;
    ResolveZoneTime(r, clock.Zone, now, clock.Lng);
    if (&clock == HomeClock) TrayIcon1->setToolTip(HomeHint(clock, r));
    if (clock.AnnouncedRec.Ut.IsNever()) {
      clock.SkyYear = kSkyRecomputeAll;
    } else if (!IsNear(clock.AnnouncedRec.Offset(), r.Offset(), kSameOffsetTolerance) ||
               std::strcmp(clock.AnnouncedRec.Abbreviation, r.Abbreviation) != 0) {
      announcement.Add(clock.Name);
    }
    clock.AnnouncedRec = r;
  }
  if (!announcement.Empty()) ShowBalloon(Utf8(announcement.Message()));

  if (!isVisible() && !paintingBeforeShow_) return;

  const QSize cell = ClockCellSize(ClockSize, LabelTime);
  ShownCount = ClocksThatFit(ClockCount, cell, Horizontal, devicePixelRatioF());
  StripSize = StripSizeFor(ShownCount, cell, Horizontal);
  if (size() != StripSize) setFixedSize(StripSize);
  // At least one clock's cell stays on the desktop, which may reach left of
  // and above the primary screen.
  if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QPoint reachable = KeepReachable(geometry(), s->virtualGeometry(), cell);
    if (reachable != pos()) move(reachable);
  }

  const bool showingNow = !ExploreDlg || ExploreDlg->NowChecked();
  KvTime shown = now;
  if (!showingNow && SelectedClock) shown = SelectedClock->NowRec.Ut.TruncatedTo(KvTime::UnitsPerSecond);
  for (int i = ClockCount - 1; i >= 0; --i) {
    TClock& clock = *Clocks[i];
    ResolveZoneTime(clock.NowRec, clock.Zone, shown, clock.Lng, &clock.NextRec);
  }
  SortClocks(std::span<TClock*>(Clocks.data(), ClockCount), SortMode, HomeClock);

  const bool exploreVisible = ExploreDlg && ExploreDlg->IsVisible();
  for (int i = ClockCount - 1; i >= 0; --i) {
    if (SkybandMode != kSkybandHidden || (Clocks[i] == SelectedClock && exploreVisible))
      Clocks[i]->UpdateSky();
  }
  if (exploreVisible && SelectedClock) ExploreDlg->FillExploreTables(*SelectedClock);

  ComposeStrip(shown, BlinkFlag(shown, showingNow));
  ExploredMark = QRect();
  if (!showingNow) ShowExploredInstant();
  shape_->Update(StripBitmap);
  update();
}

void TMainWindow::ShowExploredInstant() {
  const TClock* home = HomeClock ? HomeClock : (ClockCount > 0 ? Clocks[0] : nullptr);
  if (home == nullptr || StripBitmap.isNull()) return;
  // Across the label band at the foot of the strip's (last) squares: its size
  // and the clocks' squares stay as they are, and the label's second lines,
  // which tell the explored instant in each clock's zone, stay in sight.
  const int band = LabelBandHeight(ClockSize);
  const int foot = StripSize.height() - TimeLineHeight(ClockSize, LabelTime);
  ExploredMark = QRect(0, foot - band, StripSize.width(), band);
  const QString when = FormatDayDateTime(home->NowRec.Wall) + ' ' + Utf8(home->NowRec.Abbreviation);
  QPainter painter(&StripBitmap);
  painter.fillRect(ExploredMark, QColor(255, 196, 0));
  QFont font = painter.font();
  font.setPixelSize(std::max(8, band - 4));
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QString text = QFontMetrics(font).elidedText(when, Qt::ElideRight, ExploredMark.width() - 4);
  painter.drawText(ExploredMark, Qt::AlignCenter | Qt::TextSingleLine, text);
  // The tray's hint says so too.
  TrayIcon1->setToolTip(TrayIcon1->toolTip() + "\nShowing " + when + " (click the strip's yellow band for now)");
}

void TMainWindow::ComposeStrip(KvTime shown, bool blink) {
  ClockPaintSettings paint;
  paint.clockSize = ClockSize;
  paint.opacity = Opacity;
  paint.blink = blink;
  paint.skybandMode = SkybandMode;
  // Once for all clocks: they all show the same instant.
  SetSharedSky(paint, shown, MoonPhase);
  paint.home = HomeClock;
  paint.homeMark = HomeMark;
  paint.labelTime = LabelTime;
  paint.selected = SelectedClock;
  paint.stripHasFocus = isActiveWindow();
  paint.colours = LabelColours::FromPalette(palette());
  // Let go of last tick's picture first, so the painter reuses its pixels
  // instead of copying them.
  StripBitmap = QImage();
  const QImage& strip = PaintStrip(painter_, std::span<TClock* const>(Clocks.data(), ShownCount), paint,
                                   Horizontal, devicePixelRatioF());
  if (strip.isNull()) {
    // OpenGL failed: keep the window's size with nothing drawn in it.
    StripBitmap = QImage(StripSize * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    StripBitmap.setDevicePixelRatio(devicePixelRatioF());
    StripBitmap.fill(Qt::transparent);
    return;
  }
  StripBitmap = strip;
}

void TMainWindow::mousePressEvent(QMouseEvent* event) {
  // The explored instant's band: a click returns the strip to the present.
  if (event->button() == Qt::LeftButton && ExploreDlg && ExploredMark.contains(event->position().toPoint())) {
    ExploreDlg->SetNowChecked(true);
    RefreshClocks();
    return;
  }
  const int index =
      ClockIndexAt(event->position().toPoint(), ShownCount, ClockCellSize(ClockSize, LabelTime), Horizontal);
  // A press outside the clocks selects nothing.
  if (index >= 0) SelectedClock = Clocks[index];
  RefreshClocks();
  if (event->button() == Qt::LeftButton) {
    Dragging = true;
    DragStartGlobal = event->globalPosition().toPoint();
    DragStartWindow = pos();
    QToolTip::hideText();
  }
}

void TMainWindow::mouseMoveEvent(QMouseEvent* event) {
  if (Dragging) {
    move(DragStartWindow + (event->globalPosition().toPoint() - DragStartGlobal));
    return;
  }
  const int index =
      ClockIndexAt(event->position().toPoint(), ShownCount, ClockCellSize(ClockSize, LabelTime), Horizontal);
  if (index < 0) return;
  const TClock& clock = *Clocks[index];
  QString hint = FormatDayDateTime(clock.NowRec.Wall) + ' ' + Utf8(clock.NowRec.Abbreviation);
  // A name cut short in the label is given whole.
  const QString name = Utf8(clock.Name);
  if (QFontMetrics(QGuiApplication::font()).horizontalAdvance(name) > ClockSize) hint = name + '\n' + hint;
  if (ClockSize < kClockMedium && HomeClock && &clock != HomeClock) {
    const std::string difference = FormatDuration(clock.NowRec.Wall - HomeClock->NowRec.Wall);
    hint += " (" + Utf8(std::string_view(difference).substr(0, difference.find_last_not_of(' ') + 1)) + ')';
  }
  setToolTip(hint);
}

void TMainWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (!Dragging) return;
  move(DragStartWindow + (event->globalPosition().toPoint() - DragStartGlobal));
  Dragging = false;
  // The refresh also pulls the strip back onto the desktop.
  RefreshClocks();
}

void TMainWindow::mouseDoubleClickEvent(QMouseEvent*) {
  FormDblClick();
}

void TMainWindow::keyPressEvent(QKeyEvent* event) {
  int selected = 0;
  while (selected < ClockCount && Clocks[selected] != SelectedClock) ++selected;
  if (selected == ClockCount) selected = 0;
  const int back = Horizontal ? Qt::Key_Left : Qt::Key_Up;
  const int forward = Horizontal ? Qt::Key_Right : Qt::Key_Down;
  const int key = event->key();
  if ((key == back || key == forward) && ShownCount > 0) {
    selected = std::clamp(selected + (key == forward ? 1 : -1), 0, ShownCount - 1);
    SelectedClock = Clocks[selected];
    RefreshClocks();
  } else if (key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
    // At the middle of the selected clock's square.
    const QSize cell = ClockCellSize(ClockSize, LabelTime);
    const int shown = std::min(selected, std::max(ShownCount - 1, 0));
    const int offset = shown * (Horizontal ? cell.width() : cell.height()) + ClockSize / 2;
    const QPoint at = Horizontal ? QPoint(offset, ClockSize / 2) : QPoint(ClockSize / 2, offset);
    PopupMenu1->popup(mapToGlobal(at));
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    Details1Click();
  } else if (key == Qt::Key_Escape) {
    GiveUpKeyboardFocus(this);  // the selected clock stays selected
  } else {
    QWidget::keyPressEvent(event);
  }
}

bool TMainWindow::event(QEvent* event) {
  // No hints while the strip is dragged.
  if (event->type() == QEvent::ToolTip && Dragging) return true;
  return QWidget::event(event);
}

void TMainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The selected clock's label shows whether the strip has the focus.
  if (event->type() == QEvent::ActivationChange && !FirstShow) RefreshClocks();
}

}  // namespace horavel
