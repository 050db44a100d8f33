// The menu's commands on locations and on the program: remove, home,
// autostart, help, About and exit. Adding and editing, which go through the
// location dialog, are in location_dialog_commands.cpp.
#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QSystemTrayIcon>
#include <cstdio>

#include "app/strip/autostart.h"
#include "app/clock/tclock.h"
#include "app/strip/tmainwindow.h"
#include "app/strip/window_placement.h"
#include "ui/dialogs/help_pages.h"
#include "ui/dialogs/kvaboutdlg.h"

namespace horavel {

int TMainWindow::PositionOf(const TClock* clock) const {
  for (int i = ClockCount - 1; i >= 0; --i) {
    if (Clocks[i] == clock) return i;
  }
  return -1;
}

void TMainWindow::DeleteThisClock() {
  int p = PositionOf(SelectedClock);
  if (p < 0) return;
  const bool wasHome = Clocks[p] == HomeClock;
  delete Clocks[p];
  --ClockCount;
  for (int i = p; i < ClockCount; ++i) Clocks[i] = Clocks[i + 1];
  Clocks[ClockCount] = nullptr;
  if (ClockCount == 0) {
    SelectedClock = HomeClock = nullptr;
    close();
    return;
  }
  if (p >= ClockCount) p = ClockCount - 1;
  SelectedClock = Clocks[p];
  if (wasHome) HomeClock = Clocks[p];
  RefreshClocks();
}

void TMainWindow::Home1Click() {
  if (!SelectedClock) return;
  HomeClock = SelectedClock;
  RefreshClocks();
}

void TMainWindow::AutoStart1Click() {
  // The choice is kept (and saved) whatever the file system says.
  AutoStart = !AutoStart;
  std::string error;
  const bool done = AutoStart ? WriteAutostartEntry(QApplication::applicationFilePath().toStdString(), error)
                              : RemoveAutostartEntry(error);
  if (!done) std::fprintf(stderr, "horavel: %s\n", error.c_str());
}

void TMainWindow::Help1Click() {
  OpenHelpPage(kHelpMain);
}

void TMainWindow::About1Click() {
  TKvAboutDlg1 about(this);
  PlaceBesideStrip(&about);
  about.exec();
}

void TMainWindow::PlaceBesideStrip(TKvStdDlg* window) const {
  if (!isVisible() || screen() == nullptr) return;
  QSize size = window->size();
  if (window->layout() != nullptr) size = size.expandedTo(window->minimumSizeHint());
  const QMargins frame = window->FrameMargins();
  const QRect available = screen()->availableGeometry();
  // The contents' place (a window's move() would place its frame, which a
  // window not yet shown does not have).
  window->setGeometry(QRect(horavel::PlaceBesideStrip(frameGeometry(), Horizontal, size.boundedTo(available.size()),
                                                      frame, available),
                            window->size()));
}

}  // namespace horavel
