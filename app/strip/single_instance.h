// One running strip per data folder. The first program takes a lock file in
// the data folder and listens on a local socket whose name is made from
// "QuillonInc-HRV" and a hash of the data folder, so that programs with other
// data folders (tests side by side) never see each other. A later start finds
// the lock taken, asks the running program over the socket to restore and
// raise its strip, and ends. A lock or socket left by a killed program is
// recognised as stale (its process is gone) and replaced.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <filesystem>
#include <memory>

namespace horavel {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const std::filesystem::path& dataFolder, QObject* parent = nullptr);
  ~SingleInstance() override;

  // The local socket's name for a data folder.
  static QString ServerName(const std::filesystem::path& dataFolder);

  enum class Role {
    First,   // this program runs the strip
    Second,  // another program runs it and was asked to restore it
  };
  // Claims the data folder. A problem that prevents the check (a data folder
  // that cannot be written) is reported in error and counts as First, so the
  // program still runs.
  Role Claim(QString& error);

 signals:
  // A later start asked for the strip.
  void RestoreRequested();

 private:
  bool AskFirstToRestore();
  void OnConnection();

  std::filesystem::path dataFolder_;
  QString name_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};

}  // namespace horavel
