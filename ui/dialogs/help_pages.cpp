#include "ui/dialogs/help_pages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace horavel {

namespace {

QString g_base;
std::function<void(const QUrl&)> g_opener;

void Open(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return;
  if (g_opener) {
    g_opener(url);
    return;
  }
  if (QDesktopServices::openUrl(url)) return;
  // No browser could be started: the user still learns where the page is.
  auto* box = new QMessageBox(QMessageBox::Information, "Horavel",
                              "No web browser could be opened for this page. Its address is:\n\n" +
                                  url.toDisplayString(),
                              QMessageBox::Ok, QApplication::activeWindow());
  box->setObjectName("NoBrowserMessage");
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace

void SetHelpBase(const QString& base) {
  g_base = base.trimmed();
  while (g_base.endsWith('/')) g_base.chop(1);
}

QString InstalledHelpFolder() {
  // Installed: <prefix>/bin/horavel and <prefix>/share/horavel/help (the
  // build folder links the pages to the same place beside its programs).
  const QString folder = QCoreApplication::applicationDirPath() + "/../share/horavel/help";
  if (QFileInfo::exists(folder + "/index.html")) return QDir(folder).canonicalPath();
  return {};
}

QUrl HelpPageUrl(const QString& path) {
  if (!g_base.isEmpty()) return QUrl(g_base + path);
  const QString folder = InstalledHelpFolder();
  if (folder.isEmpty()) return {};
  // "/horavel/help/x" is the page x/index.html of the help folder.
  QString relative = path.mid(QString(kHelpMain).size());
  if (relative.startsWith('/')) relative.remove(0, 1);
  const QString file = relative.isEmpty() ? folder + "/index.html" : folder + "/" + relative + "/index.html";
  return QUrl::fromLocalFile(file);
}

QUrl WebSiteUrl() {
  if (!g_base.isEmpty()) return QUrl(g_base + "/");
  return HelpPageUrl(kHelpMain);
}

void OpenHelpPage(const QString& path) {
  Open(HelpPageUrl(path));
}
void OpenWebSite() {
  Open(WebSiteUrl());
}
void SetUrlOpener(std::function<void(const QUrl&)> opener) {
  g_opener = std::move(opener);
}

}  // namespace horavel
