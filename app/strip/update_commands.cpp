// Zoneinfo updates from the menu and the update timer. The check itself runs
// on a worker thread (app/update) so the strip keeps ticking; its result comes
// back to this thread, which re-reads the zoneinfo and shows the balloon.
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QRadioButton>
#include <QTimer>

#include "app/clock/tclock.h"
#include "app/strip/tmainwindow.h"
#include "app/update/update_server.h"
#include "ui/dialogs/kvupdatetzdlg.h"

namespace horavel {

void TMainWindow::UpdateTimezonesClick() {
  TKvUpdateTzDlg dialog(this);
  (UpdateTz ? dialog.RadioButton3 : dialog.RadioButton1)->setChecked(true);
  QStringList suggestions;
  for (const std::string& server : SuggestedUpdateServers()) suggestions << QString::fromStdString(server);
  // An address that cannot be read is shown as it is, for the user to mend.
  std::string unreadable;
  const UpdateSource current = UpdateServer(settings_, &unreadable);
  dialog.SetServer(QString::fromStdString(unreadable.empty() ? UpdateServerText(current) : settings_.updateUrl),
                   suggestions);
  PlaceBesideStrip(&dialog);
  if (dialog.exec() != QDialog::Accepted) return;
  UpdateSource server = UpdateServer(settings_);
  std::string error;
  if (ReadUpdateServer(dialog.ServerEdit->text().toStdString(), server, error)) {
    StoreUpdateServer(server, settings_);
  } else {
    // The old server stays; the choice of updates still counts.
    QMessageBox::warning(this, "Zoneinfo Updates",
                         QString::fromStdString("The update server was not changed: " + error + "."));
  }
  UpdateTz = dialog.RadioButton3->isChecked();
  if (UpdateTz) {
    if (!TZDownloadTimer->isActive()) TZDownloadTimer->start();
  } else {
    TZDownloadTimer->stop();
  }
  if (!dialog.RadioButton1->isChecked()) TZDownloadTimerTimer(false);
}

void TMainWindow::TZDownloadTimerTimer(bool fromTimer) {
  std::erase_if(checks_, [](const std::future<TzCheckResult>& check) {
    return check.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  if (fromTimer) TZDownloadTimer->setInterval(kUpdateCheckMs);
  // The window outlives every check: Shutdown waits for them before the
  // window goes, and a result posted after that is dropped with the window.
  std::vector<std::string> clockZones;
  for (int i = 0; i < ClockCount; ++i) clockZones.push_back(Clocks[i]->Zone);
  checks_.push_back(StartTzCheck(
      UpdateServer(settings_), DataFolder.TzFolder(), fromTimer ? CheckOrigin::Timer : CheckOrigin::Dialog,
      [this](const TzCheckResult& result) {
        QMetaObject::invokeMethod(this, [this, result] { FinishTzCheck(result); }, Qt::QueuedConnection);
      },
      std::move(clockZones), cancelChecks_));
}

void TMainWindow::FinishTzCheck(const TzCheckResult& result) {
  if (shutDown_) return;
  if (result.result != 0) ReloadZoneinfo();
  if (!result.balloon.empty()) ShowBalloon(QString::fromStdString(result.balloon));
  if (result.result == 1) RefreshClocks();
  TZDownloadTimer->setInterval(kUpdateCheckMs);
  emit UpdateCheckFinished(result.result);
}

}  // namespace horavel
