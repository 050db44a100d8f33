// TKvTzExploreDlg: the Explore window. For the strip's selected clock it
// shows the explored instant in a date and a time editor and, tab by tab, the
// tables of explore_tables.h in a two-column grid; rows that name an event
// are blue, and clicking one (or Enter on it) moves the explored instant
// there. While "Now" is cleared the whole strip shows the explored instant.
//
// The window is as large as its tabs need: every tab's caption and cell in
// full, every tab's rows without scrolling (as far as the screen's height
// allows); only empty rows cannot be selected. It reopens where it was.
//
// The window lives as long as the strip and is hidden, not destroyed, when
// closed. The strip drives it through ExploreView; what the user does here
// comes back to the strip through the signals.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "app/explore/explore_tables.h"
#include "app/strip/explore_view.h"
#include "engine/zoneinfo/kvzonetime.h"
#include "ui/dialogs/kvstddlg.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QTabBar;
class QTableWidget;

namespace horavel {

class TExploreDateEdit;
class TExploreTimeEdit;

class TKvTzExploreDlg : public TKvStdDlg, public ExploreView {
  Q_OBJECT
 public:
  explicit TKvTzExploreDlg(QWidget* owner = nullptr);

  // ExploreView.
  bool IsVisible() const override { return isVisible(); }
  bool NowChecked() const override;
  void SetNowChecked(bool checked) override;
  void FillExploreTables(TClock& selected) override;
  void ShowWindow() override;
  void HideWindow() override;
  void BringToFront() override;
  void SetStayOnTop(bool onTop) override;
  void KeepPlacement(const QRect& saved, std::function<void(const QRect&)> placed) override;
  TKvStdDlg* Window() override { return this; }

  // Shows the clock: caption, editors, zone and daylight-time labels, and
  // the rows of the current tab.
  void Fill(const ExploreSubject& clock);
  // The current tab's rows as text: one line per row, the cells separated by
  // a tab (what Copy puts on the clipboard).
  QString TabText() const;

  QGroupBox* Date;
  QCheckBox* Now1;
  QLabel* Label2;  // the weekday
  TExploreDateEdit* DateEdt;
  QGroupBox* Time;
  QCheckBox* DS;  // daylight saving in force (display only)
  TExploreTimeEdit* TimeEdt;
  QLabel* Zone1;  // the zone's abbreviation
  QTabBar* TabControl1;
  QTableWidget* StringGrid1;
  QAction* Copy1;
  // The instant of each grid row; Max() for a row that names no event.
  std::vector<KvTime> RowTime;

 signals:
  // The user clicked "Now".
  void NowClicked();
  void TabChanged();
  // A date, a time or an event row moved the explored instant to ut.
  void InstantPicked(KvTime ut);
  // The user closed the window (Close, Escape or the title bar).
  void Closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void DateEdtChange(QDate picked);
  void TimeEdtChange(QTime picked);
  void TimeEdtStepped(int seconds);
  void StringGrid1MouseUp(int row);
  void CopyClick();
  void FitContent(const std::array<std::vector<ExploreRow>, kExploreTabCount>& tables);
  void KeepOnScreens();
  bool FramedNow() const;
  static QList<QRect> AvailableScreens();
  void TellPlacement();

  KvZoneTime shown_;  // the record the editors show
  bool filled_ = false;
  std::function<void(const QRect&)> placed_;  // told the window's place (KeepPlacement)
  // The widest cell of each column and the most rows of a tab since the
  // window opened (FitContent).
  std::array<int, 2> widest_ = {};
  int longest_ = kExploreMinRows;  // the grid's rows before the first tables come
  bool checkFramed_ = false;       // opened, and not yet checked with its real frame
};

}  // namespace horavel
