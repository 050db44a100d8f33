// TMainWindow: the strip of clocks and everything it owns. One frameless,
// translucent tool window shows the clocks composed into one premultiplied
// image; a one-second timer refreshes it just after every whole second of the
// system clock. The window owns the clocks (in strip order), the menus, the
// tray icon and the update timer, reads the settings when it is made and
// writes them back when it ends in order.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/clock/strip_painter.h"
#include "app/settings/data_folder.h"
#include "app/settings/settings.h"
#include "app/settings/settings_keys.h"
#include "app/update/tz_update_check.h"
#include "engine/places/kvv50.h"
#include "engine/time/kvtime.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace horavel {

class ExploreView;
class GlContext;
class SharedEarthTexture;
class TKvStdDlg;
class TKvViewFromDlg;
class TClock;
class WindowShape;

class TMainWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxClocks = Settings::kMaxClocks;
  // How long a balloon stays up: the desktop's usual notification time (a
  // notification server, where there is one, may decide otherwise).
  static constexpr int kBalloonMs = 10000;
  static constexpr int kFirstUpdateCheckMs = 180000;
  static constexpr int kUpdateCheckMs = 21600000;

  // Reads the data of dataFolder (zoneinfo, the Sun's series, the settings)
  // and makes the clocks; the window is shown by Start.
  explicit TMainWindow(const std::filesystem::path& dataFolder, QWidget* owner = nullptr);
  ~TMainWindow() override;

  // The strip painter's OpenGL context, when one was made ahead as the
  // program started (MakeOffscreenContextAhead with PrepareStripContext).
  void UseStripContextMadeAhead(std::future<std::unique_ptr<GlContext>> context);

  // First show: the strip, the tray icon and the timers.
  void FormShow();
  // Puts the strip at the top left of the primary screen's free area.
  void MoveIntoAvailableArea();
  // The orderly end: saves the settings, stops the timers and the checks and
  // frees the clocks. Runs once, whichever route ends the program.
  void Shutdown();
  // Writes the settings file now (also at the end of the desktop session).
  bool SaveSettings();
  // Whether the orderly end has run (the clocks are gone then).
  bool HasShutDown() const { return shutDown_; }

  // The whole refresh: zone times, announcements, layout, sort, sky, paint.
  void RefreshClocks();
  // Re-reads the newest zoneinfo release; every clock recomputes its sky.
  void ReloadZoneinfo();
  void SetClockSize(int size);
  // A later start asked for the strip: show it and bring it to the front.
  void RestoreStrip();

  // Every balloon of the tray icon goes through here.
  void ShowBalloon(const QString& text);
  // Says once, in a balloon, what the start had to tell (a settings file moved aside).
  void ShowPendingNotice();

  // The Explore window attaches itself here and takes the stay-on-top
  // setting (the main window does not own it through this pointer).
  void AttachExplore(ExploreView* explore);

  // The Explore window's events. The "Now" box clicked and a tab chosen
  // refresh; a date, a time or an event row picked moves the selected clock
  // to ut and freezes the strip there; closing the window returns the strip
  // to the present.
  void DetailsNowClicked();
  void DetailsTabChange();
  void DetailsMoveTo(KvTime ut);
  void DetailsClose();

  // Menu handlers.
  void AddNewClock();
  void EditThisClock();
  // The Earth texture for a location dialog: made on first use; none when
  // the image is far larger than the data set's manifest says.
  SharedEarthTexture* EarthTextureForDialog();
  // Moves a window of the strip (a dialog about to open) beside the strip,
  // never over it, on the strip's screen; nothing while the strip is hidden.
  void PlaceBesideStrip(TKvStdDlg* window) const;
  // Shows the Explore window, beside the strip when it has no place yet.
  void ShowExplore();
  // Keeps the dialog's country for the next new location.
  void RememberCountry(const TKvViewFromDlg& dialog);
  void DeleteThisClock();
  void Home1Click();
  void Horizontal1Click();
  void SortClocksByTime();
  void SortClocksWestToEast();
  void PivotClocksWestToEast();
  void SortAlphabetical1Click();
  void SortManual1Click();
  void HideSkybandClick();
  void CWMotion1Click();
  void CCWMotion1Click();
  void MoonPhase1Click();
  void HomeMark1Click();
  void TimeInLabel1Click();
  void SmallClick();
  void Medium1Click();
  void Large1Click();
  void ExtraLarge1Click();
  void OpaqueClick();
  void O75Click();
  void O50Click();
  void O25Click();
  void TransparentClick();
  void StayonTop1Click();
  void HideClocks1Click();
  void Details1Click();
  void FormDblClick();
  void AutoStart1Click();
  void UpdateTimezonesClick();
  void About1Click();
  void Help1Click();
  void Exit1Click();
  void PopupMenu1Popup();
  void PopupMenu2Popup();

  // One zoneinfo update check on a worker thread; fromTimer: the update
  // timer fired (a check that finds nothing new then stays silent).
  void TZDownloadTimerTimer(bool fromTimer);

  // The fields the program's own code uses.
  QImage StripBitmap;  // the whole strip, premultiplied ARGB
  // While the strip shows an explored instant: the band across its labels
  // that names it (a click there returns to now); empty otherwise.
  QRect ExploredMark;
  QSize StripSize;
  DataPaths DataFolder;
  // The nearest populated place of each cell of a 1000 x 500 grid (the
  // location dialog's globe names the place under the mouse with it).
  std::vector<std::int32_t> NearestPlaceGrid;
  KvV50Tbl StarTable;
  // The globe's Earth texture, decoded when a location dialog first opens
  // and shared by every later one.
  std::unique_ptr<SharedEarthTexture> EarthTexture;
  ExploreView* ExploreDlg = nullptr;
  int ClockCount = 0;
  int ShownCount = 0;  // the first clocks in strip order, those the strip holds (ClocksThatFit)
  std::array<TClock*, kMaxClocks> Clocks{};
  TClock* SelectedClock = nullptr;
  TClock* HomeClock = nullptr;
  bool Horizontal = true;
  int SortMode = kSortByTime;
  int SkybandMode = kSkybandClockwise;
  int ClockSize = kClockMedium;
  std::uint8_t Opacity = kOpaque;
  bool StayOnTop = true;
  bool MoonPhase = true;  // the Moon's disc shows its phase
  bool HomeMark = true;   // the home clock's label is marked
  bool LabelTime = false;  // the label's second line: the local weekday and time
  bool AutoStart = false;
  bool UpdateTz = false;
  bool ExploreShown = false;
  bool FirstShow = true;
  QWidget* LocationDlg = nullptr;

  QTimer* SecondsTimer;
  QTimer* TZDownloadTimer;
  QSystemTrayIcon* TrayIcon1;
  QMenu* PopupMenu1;
  QMenu* PopupMenu2;

  QAction* NewLocation1;
  QAction* EditLocation1;
  QAction* RemoveLocation1;
  QAction* Home1;
  QAction* Horizontal1;
  QAction* SortByTime1;
  QAction* SortWesttoEast1;
  QAction* PivotWesttoEast1;
  QAction* SortAlphabetical1;
  QAction* SortManual1;
  QAction* HideSkyband;
  QAction* CWMotion1;
  QAction* CCWMotion1;
  QAction* MoonPhase1;
  QAction* HomeMark1;
  QAction* TimeInLabel1;
  QAction* Small;
  QAction* Medium1;
  QAction* Large1;
  QAction* ExtraLarge1;
  QAction* Opaque;
  QAction* O75;
  QAction* O50;
  QAction* O25;
  QAction* Transparent;
  QAction* StayonTop1;
  QAction* HideClocks1;
  QAction* Details1;
  QAction* AutoStart1;
  QAction* UpdateTimezones;
  QAction* About1;
  QAction* Help1;
  QAction* Exit1;
  QAction* HideClocks2;
  QAction* Exit2;

 signals:
  // A balloon was shown (or would have been, without a tray).
  void BalloonShown(const QString& title, const QString& text);
  // The window ended (Exit, the last clock removed, a refresh without clocks):
  // the program quits.
  void Closed();
  // An update check finished and its balloon, if any, was shown.
  void UpdateCheckFinished(int result);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Left/Right (Up/Down in a column) move the selection, Shift+F10 and the
  // Menu key open the menu at the selected clock, Enter opens Explore.
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void LoadSettings();
  void CreateMenus();
  void CreateTray();
  void ApplyStayOnTop();
  void SecondsTimerTimeout();
  void ScheduleNextTick();
  void ComposeStrip(KvTime shown, bool blink);
  // Paints the explored instant's band over the strip's picture.
  void ShowExploredInstant();
  void FinishTzCheck(const TzCheckResult& result);
  int PositionOf(const TClock* clock) const;
  void SetSkybandMode(int mode);
  void SetOpacity(std::uint8_t opacity);
  void SetSortMode(int mode);

  Settings settings_;  // what the file held; the strip's fields replace their keys at save
  bool hasSavedPosition_ = false;   // the settings file gave X and Y
  bool exploreEverShown_ = false;   // the Explore window was shown in this run
  QElapsedTimer trayToggled_;       // since the tray icon last hid or showed the strip
  bool paintingBeforeShow_ = false;  // the first refresh, before the window is shown
  bool keepUnreadableSettings_ = false;
  QString pendingNotice_;  // said once in a balloon when the tray icon first shows
  bool shutDown_ = false;
  bool Dragging = false;
  QPoint DragStartGlobal;
  QPoint DragStartWindow;
  WindowShape* shape_;
  StripPainter painter_;
  std::vector<std::future<TzCheckResult>> checks_;
  // Set at shutdown: a running check ends within a second.
  std::shared_ptr<std::atomic<bool>> cancelChecks_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace horavel
