// TMainWindow's life: construction with the data and the settings, first
// show, the zoneinfo reload, and the orderly end that saves the settings.
#include "app/strip/tmainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

#include "app/clock/paint_clock.h"
#include "app/clock/tclock.h"
#include "app/datasets/data_status.h"
#include "app/datasets/zoneinfo_release.h"
#include "app/files/atomic_file.h"
#include "app/settings/kvinifile.h"
#include "app/strip/explore_view.h"
#include "app/strip/window_position.h"
#include "app/strip/window_shape.h"
#include "engine/astro/sun_vsop87.h"
#include "engine/places/kvgeoname.h"
#include "engine/places/nearest_grid.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"
#include "ui/dialogs/help_pages.h"
#include "ui/dialogs/program_icon.h"
#include "ui/gl/shared_earth_texture.h"

namespace horavel {

namespace {

constexpr int kGridWidth = 1000;
constexpr int kGridHeight = 500;

void Warn(const std::string& text) {
  std::fprintf(stderr, "horavel: %s\n", text.c_str());
}

}  // namespace

TMainWindow::TMainWindow(const std::filesystem::path& dataFolder, QWidget* owner)
    : QWidget(owner, Qt::FramelessWindowHint | Qt::Tool | Qt::NoDropShadowWindowHint) {
  // A layered tool window: per-pixel alpha, no task-bar button.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setWindowTitle("Horavel");
  setWindowIcon(ProgramIcon());
  setMouseTracking(true);
  shape_ = new WindowShape(this);

  SecondsTimer = new QTimer(this);
  SecondsTimer->setSingleShot(true);
  SecondsTimer->setTimerType(Qt::PreciseTimer);
  connect(SecondsTimer, &QTimer::timeout, this, &TMainWindow::SecondsTimerTimeout);
  TZDownloadTimer = new QTimer(this);
  TZDownloadTimer->setInterval(kFirstUpdateCheckMs);
  connect(TZDownloadTimer, &QTimer::timeout, this, [this] { TZDownloadTimerTimer(true); });

  CreateMenus();
  CreateTray();
  // A change of the screens may leave the strip off the desktop.
  auto watchScreen = [this](QScreen* screen) {
    connect(screen, &QScreen::virtualGeometryChanged, this, [this] {
      if (!FirstShow) RefreshClocks();
    });
  };
  for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
  connect(qApp, &QGuiApplication::screenAdded, this, watchScreen);

  DataFolder.root = dataFolder;
  ReloadZoneinfo();
  // A data set file far larger than its manifest says is not read at all.
  const auto reasonable = [this](const std::filesystem::path& file) {
    std::string why;
    if (DataFileSizeReasonable(DataFolder.root, file, why)) return true;
    Warn(why);
    return false;
  };
  if (reasonable(DataFolder.Vsop87())) LoadVsop87(DataFolder.Vsop87());
  if (reasonable(DataFolder.V50Folder() / "CATALOG") && reasonable(DataFolder.V50Folder() / "NOTES"))
    StarTable.Load(DataFolder.V50Folder());
  // Only the grid stays in memory; the places are read again by the
  // location dialog.
  if (reasonable(DataFolder.Cities()) && LoadGeonames(DataFolder.Cities()) > 0)
    NearestPlaceGrid = BuildNearestGeonameGrid(kGridWidth, kGridHeight);
  ClearGeonames();
  LoadSettings();
  ApplyStayOnTop();
  LocationDlg = nullptr;
  FirstShow = true;
}

TMainWindow::~TMainWindow() {
  Shutdown();
  delete shape_;
}

void TMainWindow::LoadSettings() {
  const std::filesystem::path path = DataFolder.Settings();
  KvInifile file(path, Settings::kSection);
  file.Load();
  if (StateOf(file) == SettingsFileState::Unreadable) {
    // Keep what the user had: moved aside, or else never overwritten. An
    // empty file holds nothing to keep and is saved over.
    std::string error;
    const std::filesystem::path aside = MoveSettingsAside(path, error);
    const std::string why = UnreadableReason(file);
    if (aside.empty()) {
      keepUnreadableSettings_ = true;
      Warn("the settings file " + path.string() + " " + why + "; starting with the defaults, and it will " +
           "not be overwritten (" + error + ")");
    } else {
      pendingNotice_ = QString::fromStdString("The settings file could not be read: it " + why +
                                              ". Horavel started with the default settings and kept the "
                                              "old file as " + aside.string());
      Warn("the settings file " + path.string() + " " + why + "; kept as " + aside.string());
    }
  }
  settings_ = Settings::Read(file);
  SetHelpBase(QString::fromStdString(settings_.helpUrl));

  // A start without a saved place puts the strip where no panel covers it.
  hasSavedPosition_ = file.Contains("X") && file.Contains("Y");
  move(settings_.x, settings_.y);
  Horizontal = settings_.horizontal;
  SortMode = settings_.sort;
  SetClockSize(settings_.drawSize);
  SkybandMode = settings_.skyband;
  MoonPhase = settings_.moonPhase;
  HomeMark = settings_.homeMark;
  LabelTime = settings_.labelTime;
  Opacity = settings_.opacity;
  StayOnTop = settings_.stayOnTop;
  AutoStart = settings_.autoStart;
  UpdateTz = settings_.updateTz;
  ClockCount = static_cast<int>(std::min<std::size_t>(settings_.clocks.size(), kMaxClocks));
  for (int i = ClockCount - 1; i >= 0; --i) {
    auto* clock = new TClock(settings_.clocks[i]);
    Clocks[i] = clock;
    clock->SetSize(ClockSize, devicePixelRatioF());
  }
  const int home = settings_.home >= 0 && settings_.home < ClockCount ? settings_.home : 0;
  HomeClock = SelectedClock = ClockCount > 0 ? Clocks[home] : nullptr;
}

bool TMainWindow::SaveSettings() {
  if (keepUnreadableSettings_) return false;
  Settings s = settings_;  // keeps the keys the strip does not own (update server, help)
  const QPoint corner = WindowPositionNow(*this);
  s.x = corner.x();
  s.y = corner.y();
  s.horizontal = Horizontal;
  s.drawSize = ClockSize;
  s.skyband = SkybandMode;
  s.moonPhase = MoonPhase;
  s.homeMark = HomeMark;
  s.labelTime = LabelTime;
  s.sort = SortMode;
  s.opacity = Opacity;
  s.stayOnTop = StayOnTop;
  s.autoStart = AutoStart;
  s.updateTz = UpdateTz;
  s.clocks.clear();
  s.home = -1;
  for (int j = 0; j < ClockCount; ++j) {
    s.clocks.push_back(*Clocks[j]);  // the clock's place
    if (Clocks[j] == HomeClock) s.home = j;
  }
  std::string error;
  if (!s.Save(DataFolder.Settings(), error)) {
    Warn("cannot save the settings: " + error);
    return false;
  }
  return true;
}

void TMainWindow::ReloadZoneinfo() {
  ClearZoneinfo();
  std::string error;
  std::vector<std::string> skipped;
  const auto folder = ReadNewestZoneinfo(DataFolder.root, skipped, error);
  for (const std::string& release : skipped) Warn("skipped the broken zoneinfo release " + release);
  if (!folder) Warn("no zoneinfo: " + error);
  for (int i = 0; i < ClockCount; ++i) Clocks[i]->SkyYear = kSkyRecomputeAll;
}

void TMainWindow::UseStripContextMadeAhead(std::future<std::unique_ptr<GlContext>> context) {
  painter_.Panel().UseContextMadeAhead(std::move(context));
}

void TMainWindow::FormShow() {
  if (!FirstShow) return;
  const bool firstRun = ClockCount == 0;
  if (firstRun) {
    // The strip stays unmapped while its first clock is chosen.
    AddNewClock();
    if (shutDown_) return;  // ended from the dialog (a signal)
    if (ClockCount == 0) {
      Warn("no clock locations in " + DataFolder.Settings().string() +
           " yet; add them with horavel-cli settings set CLOCKS, ZONE0, LAT0, LNG0 and NAME0");
      RefreshClocks();  // with no clock it closes, which ends the program
      return;
    }
  }
  if (!hasSavedPosition_) MoveIntoAvailableArea();
  // The window system sees the strip only with its size, shape and picture.
  paintingBeforeShow_ = true;
  RefreshClocks();
  paintingBeforeShow_ = false;
  show();
  FirstShow = false;
  TrayIcon1->show();
  // One balloon shows at a time: what the start has to tell comes before the
  // first run's hint.
  if (firstRun && pendingNotice_.isEmpty()) {
    ShowBalloon("Left-click the clock to drag it, or right-click the clock for more options");
  } else {
    ShowPendingNotice();
  }
  ScheduleNextTick();
  if (UpdateTz) TZDownloadTimer->start();
}

void TMainWindow::MoveIntoAvailableArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The top left of the free area: below a top panel, beside a left one.
  move(screen->availableGeometry().topLeft());
}

void TMainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window that was hidden may have lost its place in the stacking order.
  ApplyStayOnTop();
}

void TMainWindow::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  SecondsTimer->stop();
  TZDownloadTimer->stop();
  SaveSettings();
  // A running check is cancelled and waited for: it writes only into its own
  // hidden folder, and ends within a second of the cancel.
  cancelChecks_->store(true);
  checks_.clear();
  if (TrayIcon1) TrayIcon1->hide();
  for (int i = ClockCount - 1; i >= 0; --i) {
    delete Clocks[i];
    Clocks[i] = nullptr;
  }
  ClockCount = 0;
  HomeClock = SelectedClock = nullptr;
  ClearZoneinfo();
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  Shutdown();
  event->accept();
  emit Closed();
}

void TMainWindow::Exit1Click() {
  close();
}

void TMainWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (StripBitmap.isNull()) {
    painter.fillRect(rect(), Qt::transparent);
  } else {
    painter.drawImage(0, 0, StripBitmap);
  }
}

void TMainWindow::ScheduleNextTick() {
  // Just after the next whole second, so the second hand moves on the second.
  const double ms = KvTime::Now().Value / KvTime::UnitsPerSecond * 1000.0;
  const double intoSecond = ms - 1000.0 * std::floor(ms / 1000.0);
  SecondsTimer->start(static_cast<int>(1000.0 - intoSecond) + 5);
}

void TMainWindow::SecondsTimerTimeout() {
  RefreshClocks();
  if (!shutDown_) ScheduleNextTick();
}

}  // namespace horavel
