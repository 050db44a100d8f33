// The strip's menu and the tray icon's menu: their items, check marks and
// hints, and the appearance commands.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWindow>

#include "app/settings/settings_keys.h"
#include "app/strip/explore_view.h"
#include "app/strip/strip_sort.h"
#include "app/strip/tmainwindow.h"
#include "ui/dialogs/program_icon.h"

namespace horavel {

namespace {

// Adds one action, named so it can be found by object name. Actions are checkable unless told
// otherwise. A non-null hint becomes both the tooltip and the status tip; a null hint sets
// neither.
QAction* Item(QMenu* menu, const char* name, const char* caption, const char* hint = nullptr,
              bool checkable = true) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(name);
  action->setCheckable(checkable);
  if (hint) {
    action->setToolTip(hint);
    action->setStatusTip(hint);
  }
  return action;
}

}  // namespace

// Builds the strip's right-click menu and the tray's menu, groups the either/or items, and
// connects every action to its slot. Check marks are not set here: PopupMenu1Popup sets them from
// the window's fields each time the menu opens, so state changed elsewhere still shows correctly.
// CreateTray hands PopupMenu2 to the tray icon, so these menus must exist before it runs.
void TMainWindow::CreateMenus() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  // The hints passed to Item show as tooltips only in menus with this set. Each submenu is a menu
  // of its own, which is why Sky Bands sets it again.
  PopupMenu1->setToolTipsVisible(true);
  QMenu* m = PopupMenu1;
  // The commands pass checkable false so they never carry a mark; the settings below are
  // checkable, with marks set when the menu opens.
  NewLocation1 = Item(m, "NewLocation1", "Add Clock Location...", nullptr, false);
  EditLocation1 = Item(m, "EditLocation1", "Edit Clock Location...", nullptr, false);
  RemoveLocation1 = Item(m, "RemoveLocation1", "Remove Clock Location", nullptr, false);
  m->addSeparator();
  Home1 = Item(m, "Home1", "Home", "Sets This As Your Home Location");
  HomeMark1 = Item(m, "HomeMark1", "Mark Home", "A House Before the Home Clock's Name");
  TimeInLabel1 = Item(m, "TimeInLabel1", "Time in Label", "Each Clock's Weekday and Time Under Its Name");
  Horizontal1 = Item(m, "Horizontal1", "Horizontal Layout");

  QMenu* sort = m->addMenu("Sort Clocks");
  sort->setObjectName("Sort1");
  SortByTime1 = Item(sort, "SortByTime1", "By Time");
  SortWesttoEast1 = Item(sort, "SortWesttoEast1", "West to East");
  PivotWesttoEast1 = Item(sort, "PivotWesttoEast1", "West to East of Home");
  SortAlphabetical1 = Item(sort, "SortAlphabetical1", "Alphabetical");
  SortManual1 = Item(sort, "SortManual1", "Manual");
  // Hidden but still in the sort group and connected, so kSortManual can be set through its slot
  // without the user picking it from the menu.
  SortManual1->setVisible(false);

  QMenu* sky = m->addMenu("Sky Bands");
  sky->setObjectName("Skyband1");
  sky->setToolTipsVisible(true);
  HideSkyband = Item(sky, "HideSkyband", "Hide");
  CWMotion1 = Item(sky, "CWMotion1", "Clockwise Motion", "Sun Rises on Left");
  CCWMotion1 = Item(sky, "CCWMotion1", "Counterclockwise Motion", "Sun Rises on Right");
  sky->addSeparator();
  MoonPhase1 = Item(sky, "MoonPhase1", "Moon Phase", "The Moon Shows Its Lit Part");

  QMenu* size = m->addMenu("Clock Size");
  size->setObjectName("LargeClocks1");
  Small = Item(size, "Small", "Small");
  Medium1 = Item(size, "Medium1", "Medium");
  Large1 = Item(size, "Large1", "Large");
  ExtraLarge1 = Item(size, "ExtraLarge1", "Extra Large");

  QMenu* opacity = m->addMenu("Transparency");
  opacity->setObjectName("OPacity1");
  Opaque = Item(opacity, "Opaque", "Opaque");
  // The captions count transparency, as the submenu's title says, while the action names follow
  // the opacity constants: O75 sets kOpacity75 and reads "25%".
  O75 = Item(opacity, "O75", "25%");
  O50 = Item(opacity, "O50", "50%");
  O25 = Item(opacity, "O25", "75%");
  Transparent = Item(opacity, "Transparent", "Transparent");
  m->addSeparator();

  StayonTop1 = Item(m, "StayonTop1", "Stay on Top", "Keep Clocks Above Other Windows");
  HideClocks1 = Item(m, "HideClocks1", "Hide Clocks", nullptr, false);
  m->addSeparator();
  Details1 = Item(m, "Details1", "Explore...");
  // Shown as the menu's default item, the one emphasised by the style.
  m->setDefaultAction(Details1);
  m->addSeparator();
  AutoStart1 = Item(m, "AutoStart1", "Auto Start", "Restart After Reboot");
  UpdateTimezones =
      Item(m, "UpdateTimezones", "Auto Update tz Data...", "Download New Zoneinfo Data from Internet");
  m->addSeparator();
  About1 = Item(m, "About1", "About Horavel...", nullptr, false);
  Help1 = Item(m, "Help1", "Help", nullptr, false);
  Exit1 = Item(m, "Exit1", "Exit", nullptr, false);

  // The either/or choices show radio marks.
  for (const auto& choices : {std::initializer_list<QAction*>{SortByTime1, SortWesttoEast1, PivotWesttoEast1,
                                                              SortAlphabetical1, SortManual1},
                              {HideSkyband, CWMotion1, CCWMotion1},
                              {Small, Medium1, Large1, ExtraLarge1},
                              {Opaque, O75, O50, O25, Transparent}}) {
    // A QActionGroup is exclusive by default, so checking one action unchecks the rest of its set.
    // The group is owned by the menu.
    auto* group = new QActionGroup(m);
    for (QAction* action : choices) group->addAction(action);
  }

  // Explore... acts once an Explore window is attached.
  connect(NewLocation1, &QAction::triggered, this, &TMainWindow::AddNewClock);
  connect(EditLocation1, &QAction::triggered, this, &TMainWindow::EditThisClock);
  connect(RemoveLocation1, &QAction::triggered, this, &TMainWindow::DeleteThisClock);
  connect(Home1, &QAction::triggered, this, &TMainWindow::Home1Click);
  connect(Horizontal1, &QAction::triggered, this, &TMainWindow::Horizontal1Click);
  connect(SortByTime1, &QAction::triggered, this, &TMainWindow::SortClocksByTime);
  connect(SortWesttoEast1, &QAction::triggered, this, &TMainWindow::SortClocksWestToEast);
  connect(PivotWesttoEast1, &QAction::triggered, this, &TMainWindow::PivotClocksWestToEast);
  connect(SortAlphabetical1, &QAction::triggered, this, &TMainWindow::SortAlphabetical1Click);
  connect(SortManual1, &QAction::triggered, this, &TMainWindow::SortManual1Click);
  connect(HideSkyband, &QAction::triggered, this, &TMainWindow::HideSkybandClick);
  connect(CWMotion1, &QAction::triggered, this, &TMainWindow::CWMotion1Click);
  connect(CCWMotion1, &QAction::triggered, this, &TMainWindow::CCWMotion1Click);
  connect(Small, &QAction::triggered, this, &TMainWindow::SmallClick);
  connect(Medium1, &QAction::triggered, this, &TMainWindow::Medium1Click);
  connect(Large1, &QAction::triggered, this, &TMainWindow::Large1Click);
  connect(ExtraLarge1, &QAction::triggered, this, &TMainWindow::ExtraLarge1Click);
  connect(MoonPhase1, &QAction::triggered, this, &TMainWindow::MoonPhase1Click);
  connect(HomeMark1, &QAction::triggered, this, &TMainWindow::HomeMark1Click);
  connect(TimeInLabel1, &QAction::triggered, this, &TMainWindow::TimeInLabel1Click);
  connect(Opaque, &QAction::triggered, this, &TMainWindow::OpaqueClick);
  connect(O75, &QAction::triggered, this, &TMainWindow::O75Click);
  connect(O50, &QAction::triggered, this, &TMainWindow::O50Click);
  connect(O25, &QAction::triggered, this, &TMainWindow::O25Click);
  connect(Transparent, &QAction::triggered, this, &TMainWindow::TransparentClick);
  connect(StayonTop1, &QAction::triggered, this, &TMainWindow::StayonTop1Click);
  connect(HideClocks1, &QAction::triggered, this, &TMainWindow::HideClocks1Click);
  connect(Details1, &QAction::triggered, this, &TMainWindow::Details1Click);
  connect(AutoStart1, &QAction::triggered, this, &TMainWindow::AutoStart1Click);
  connect(UpdateTimezones, &QAction::triggered, this, &TMainWindow::UpdateTimezonesClick);
  connect(About1, &QAction::triggered, this, &TMainWindow::About1Click);
  connect(Help1, &QAction::triggered, this, &TMainWindow::Help1Click);
  connect(Exit1, &QAction::triggered, this, &TMainWindow::Exit1Click);
  // Just before the menu shows, the check marks are filled in from the current fields.
  connect(PopupMenu1, &QMenu::aboutToShow, this, &TMainWindow::PopupMenu1Popup);

  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName("PopupMenu2");
  HideClocks2 = Item(PopupMenu2, "HideClocks2", "Hide", nullptr, false);
  // PopupMenu2Popup replaces this caption on every opening. Both this action and HideClocks1 run
  // the same toggle, HideClocks1Click.
  PopupMenu2->setDefaultAction(HideClocks2);
  Exit2 = Item(PopupMenu2, "Exit2", "Exit", nullptr, false);
  connect(HideClocks2, &QAction::triggered, this, &TMainWindow::HideClocks1Click);
  connect(Exit2, &QAction::triggered, this, &TMainWindow::Exit1Click);
  connect(PopupMenu2, &QMenu::aboutToShow, this, &TMainWindow::PopupMenu2Popup);
}

void TMainWindow::CreateTray() {
  // Takes the context menu built by CreateMenus. The icon is created hidden; ShowBalloon checks
  // whether it is visible.
  TrayIcon1 = new QSystemTrayIcon(ProgramIcon(), this);
  TrayIcon1->setContextMenu(PopupMenu2);
  // A click (this desktop's activation) or a double click hides or shows the
  // strip once: a double click also delivers clicks, which are passed over
  // for a double-click interval after the strip was toggled.
  connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick) return;
    // With a 400 ms double-click interval: a click toggles at 0 ms, and the double click reported
    // at 250 ms is dropped, so the strip changes once. A click at 500 ms toggles again.
    if (trayToggled_.isValid() && trayToggled_.elapsed() < QApplication::doubleClickInterval()) return;
    trayToggled_.start();
    HideClocks1Click();
  });
}

void TMainWindow::ShowBalloon(const QString& text) {
  const QString title = "Horavel";
  // The desktop balloon appears only while the tray icon is visible. BalloonShown is emitted
  // either way, so listeners see every notice.
  if (TrayIcon1->isVisible()) TrayIcon1->showMessage(title, text, QSystemTrayIcon::Information, kBalloonMs);
  emit BalloonShown(title, text);
}

void TMainWindow::ShowPendingNotice() {
  // Shows a waiting notice once and clears it, so repeated calls show it at most once. With
  // nothing waiting, nothing happens.
  if (pendingNotice_.isEmpty()) return;
  ShowBalloon(pendingNotice_);
  pendingNotice_.clear();
}

void TMainWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The press before it selected the clock the menu acts on.
  PopupMenu1->popup(event->globalPos());
}

void TMainWindow::PopupMenu1Popup() {
  // Checked only when a home clock exists and is the clock the menu acts on. A null home clock
  // never checks, even when no clock is selected either.
  Home1->setChecked(HomeClock && HomeClock == SelectedClock);
  Horizontal1->setChecked(Horizontal);
  SortByTime1->setChecked(SortMode == kSortByTime);
  SortWesttoEast1->setChecked(SortMode == kSortWestToEast);
  PivotWesttoEast1->setChecked(SortMode == kSortWestToEastOfHome);
  SortAlphabetical1->setChecked(SortMode == kSortAlphabetical);
  HideSkyband->setChecked(SkybandMode == kSkybandHidden);
  CWMotion1->setChecked(SkybandMode == kSkybandClockwise);
  CCWMotion1->setChecked(SkybandMode == kSkybandCounterclockwise);
  Small->setChecked(ClockSize == kClockSmall);
  Medium1->setChecked(ClockSize == kClockMedium);
  Large1->setChecked(ClockSize == kClockLarge);
  ExtraLarge1->setChecked(ClockSize == kClockExtraLarge);
  MoonPhase1->setChecked(MoonPhase);
  HomeMark1->setChecked(HomeMark);
  TimeInLabel1->setChecked(LabelTime);
  Transparent->setChecked(Opacity == kTransparent);
  O25->setChecked(Opacity == kOpacity25);
  O50->setChecked(Opacity == kOpacity50);
  O75->setChecked(Opacity == kOpacity75);
  Opaque->setChecked(Opacity == kOpaque);
  // Reflects whether the Explore window is attached and visible right now, which can differ from
  // ExploreShown.
  Details1->setChecked(ExploreDlg && ExploreDlg->IsVisible());
  StayonTop1->setChecked(StayOnTop);
  AutoStart1->setChecked(AutoStart);
  UpdateTimezones->setChecked(UpdateTz);
}

void TMainWindow::PopupMenu2Popup() {
  // The tray's item names what a click will do, based on the strip's visibility at the moment of
  // opening.
  HideClocks2->setText(isVisible() ? "Hide Clocks" : "Show Clocks");
}

void TMainWindow::Horizontal1Click() {
  Horizontal = !Horizontal;
  RefreshClocks();
}

void TMainWindow::SetSortMode(int mode) {
  // Shared by the sort slots: store the mode, then redraw the clocks in the new order.
  SortMode = mode;
  RefreshClocks();
}

void TMainWindow::SortClocksByTime() {
  SetSortMode(kSortByTime);
}
void TMainWindow::SortClocksWestToEast() {
  SetSortMode(kSortWestToEast);
}
void TMainWindow::PivotClocksWestToEast() {
  SetSortMode(kSortWestToEastOfHome);
}
void TMainWindow::SortAlphabetical1Click() {
  SetSortMode(kSortAlphabetical);
}
void TMainWindow::SortManual1Click() {
  SortMode = kSortManual;
}

void TMainWindow::SetSkybandMode(int mode) {
  SkybandMode = mode;
  RefreshClocks();
}

void TMainWindow::HideSkybandClick() {
  SetSkybandMode(kSkybandHidden);
}
void TMainWindow::CWMotion1Click() {
  SetSkybandMode(kSkybandClockwise);
}
void TMainWindow::CCWMotion1Click() {
  SetSkybandMode(kSkybandCounterclockwise);
}
void TMainWindow::MoonPhase1Click() {
  MoonPhase = !MoonPhase;
  RefreshClocks();
}
void TMainWindow::HomeMark1Click() {
  HomeMark = !HomeMark;
  RefreshClocks();
}
void TMainWindow::TimeInLabel1Click() {
  LabelTime = !LabelTime;
  RefreshClocks();
}

void TMainWindow::SmallClick() {
  // Each size slot stores the size through SetClockSize, then redraws.
  SetClockSize(kClockSmall);
  RefreshClocks();
}
void TMainWindow::Medium1Click() {
  SetClockSize(kClockMedium);
  RefreshClocks();
}
void TMainWindow::Large1Click() {
  SetClockSize(kClockLarge);
  RefreshClocks();
}
void TMainWindow::ExtraLarge1Click() {
  SetClockSize(kClockExtraLarge);
  RefreshClocks();
}

// Shared by the five transparency slots: store the level, then redraw.
void TMainWindow::SetOpacity(std::uint8_t opacity) {
  Opacity = opacity;
  RefreshClocks();
}

void TMainWindow::OpaqueClick() {
  SetOpacity(kOpaque);
}
void TMainWindow::O75Click() {
  SetOpacity(kOpacity75);
}
void TMainWindow::O50Click() {
  SetOpacity(kOpacity50);
}
void TMainWindow::O25Click() {
  SetOpacity(kOpacity25);
}
void TMainWindow::TransparentClick() {
  SetOpacity(kTransparent);
}

void TMainWindow::ApplyStayOnTop() {
  // Adds or removes only the stay-on-top hint and keeps every other flag the window already has.
  const Qt::WindowFlags flags =
      StayOnTop ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint;
  if (QWindow* window = windowHandle()) {
    // Changing the flag on the native window keeps the strip where it is and
    // visible (the window manager is told through _NET_WM_STATE_ABOVE);
    // setWindowFlags would hide and re-create it.
    overrideWindowFlags(flags);
    // overrideWindowFlags records the flags on the widget without the re-create, and setFlags
    // hands them to the existing native window.
    window->setFlags(flags);
  } else {
    // With no native window yet, nothing is on screen to keep in place, so the flags are only
    // stored for when the window is created.
    setWindowFlags(flags);
  }
  // The Explore window, when attached, takes the same stay-on-top setting.
  if (ExploreDlg) ExploreDlg->SetStayOnTop(StayOnTop);
}

void TMainWindow::StayonTop1Click() {
  StayOnTop = !StayOnTop;
  ApplyStayOnTop();
}

// Toggles the strip. The Explore window follows only when ExploreShown is set, so an Explore
// window the user closed stays closed when the strip comes back. Showing redraws at once instead
// of waiting for the next refresh.
void TMainWindow::HideClocks1Click() {
  if (isVisible()) {
    hide();
    if (ExploreShown && ExploreDlg) ExploreDlg->HideWindow();
  } else {
    show();
    if (ExploreShown && ExploreDlg) ExploreDlg->ShowWindow();
    RefreshClocks();
  }
}

void TMainWindow::RestoreStrip() {
  // A hidden strip is shown through the same toggle, so a shown Explore window returns with it. A
  // visible strip is only raised and activated.
  if (!isVisible()) HideClocks1Click();
  raise();
  activateWindow();
}

void TMainWindow::Details1Click() {
  if (!ExploreDlg) return;  // the Explore window is not attached yet
  if (ExploreDlg->IsVisible()) {
    // Clearing ExploreShown keeps the window from reappearing with the strip. SetNowChecked(true)
    // returns it to the present time for its next opening.
    ExploreShown = false;
    ExploreDlg->HideWindow();
    ExploreDlg->SetNowChecked(true);
    RefreshClocks();  // back to the present at once, not at the next tick
  } else {
    ShowExplore();
  }
}

void TMainWindow::FormDblClick() {
  if (!ExploreDlg) return;
  // A double click on the strip brings an open Explore window forward instead of closing it,
  // unlike the menu item.
  if (ExploreShown) {
    ExploreDlg->BringToFront();
  } else {
    ShowExplore();
  }
}

void TMainWindow::ShowExplore() {
  // Without a place of its own (none saved, never shown), the window opens
  // beside the strip.
  if (!exploreEverShown_ && settings_.exploreW <= 0) {
    if (TKvStdDlg* window = ExploreDlg->Window()) PlaceBesideStrip(window);
  }
  exploreEverShown_ = true;
  ExploreShown = true;
  ExploreDlg->ShowWindow();
  RefreshClocks();
}

}  // namespace horavel
