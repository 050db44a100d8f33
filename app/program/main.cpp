// Horavel: a strip of analogue world clocks.
#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/clock/strip_painter.h"
#include "app/program/explore_attachment.h"
#include "app/settings/data_folder.h"
#include "app/strip/single_instance.h"
#include "app/strip/tmainwindow.h"
#include "app/strip/unix_signals.h"
#include "ui/dialogs/program_icon.h"
#include "ui/gl/gl_context.h"

namespace {

horavel::TMainWindow* g_window = nullptr;

// When the display goes away (the X server of a session without a session
// manager ends), the window system library ends the process with exit()
// from inside the event loop; the settings are saved on the way out. Only
// the file is written here: the window system is gone.
void SaveSettingsAtExit() {
  if (g_window && !g_window->HasShutDown()) g_window->SaveSettings();
}

// --version and --help are answered before anything starts (no display
// needed); every other argument is Qt's.
bool AnsweredOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--version") {
      std::printf("horavel %s\n", HORAVEL_VERSION);
      return true;
    }
    if (argument == "--help" || argument == "-h") {
      std::printf(
          "Usage: horavel [--version] [--help] [Qt options]\n"
          "A desktop world clock: a strip of analogue clocks, one per place.\n"
          "The clocks and settings come from the data folder's tz.ini; see horavel(1)\n"
          "and horavel-cli(1).\n");
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredOption(argc, argv)) return 0;
  // The strip places itself and stays on top, which Wayland does not allow
  // clients to do: run through XWayland unless the user chose a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  // Mesa's software rasteriser spreads every render over threads; for the
  // strip's small pictures the hand-over costs more processor time than it
  // saves (three times as much with 16 clocks). Hardware drivers ignore it.
  if (qEnvironmentVariableIsEmpty("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "0");
  // Loading the OpenGL driver and compiling what the strip's first picture
  // needs take longer than the start of the window system; on a worker
  // thread they overlap it (where a context needs no window system).
  auto stripContext = horavel::MakeOffscreenContextAhead(horavel::PrepareStripContext);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Horavel");
  QApplication::setApplicationVersion(HORAVEL_VERSION);
  QApplication::setWindowIcon(horavel::ProgramIcon());
  QApplication::setQuitOnLastWindowClosed(false);

  const std::filesystem::path dataFolder = horavel::DefaultDataFolder();
  horavel::SingleInstance instance(dataFolder);
  QString problem;
  const auto role = instance.Claim(problem);
  if (!problem.isEmpty()) std::fprintf(stderr, "horavel: %s\n", qPrintable(problem));
  if (role == horavel::SingleInstance::Role::Second) return 0;

  horavel::TMainWindow window(dataFolder);
  window.UseStripContextMadeAhead(std::move(stripContext));
  QObject::connect(&window, &horavel::TMainWindow::Closed, &app, &QApplication::quit, Qt::QueuedConnection);
  QObject::connect(&instance, &horavel::SingleInstance::RestoreRequested, &window,
                   &horavel::TMainWindow::RestoreStrip);
  // The end of the desktop session and termination signals close in order:
  // the settings are saved.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                   [&window](QSessionManager&) { window.SaveSettings(); });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window] { window.Shutdown(); });
  horavel::UnixSignalWatcher signalWatcher([&window] {
    // A modal dialog (the first run's location dialog) runs an event loop
    // of its own, which would hold the end back: it is cancelled first.
    for (int i = 0; i < 8; ++i) {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) break;
      dialog->reject();
    }
    window.Exit1Click();
  });

  g_window = &window;
  std::atexit(SaveSettingsAtExit);

  window.FormShow();
  // Nothing of the Explore window is needed for the strip's first picture: it
  // is made once the strip shows (the strip's commands do without it until
  // then).
  if (!window.HasShutDown()) horavel::CreateExploreWindow(window);
  // A signal during the first show (in its location dialog) has ended the
  // program already.
  const int status = window.HasShutDown() ? 0 : app.exec();
  g_window = nullptr;
  return status;
}
