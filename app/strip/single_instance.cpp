#include "app/strip/single_instance.h"

#include "app/settings/data_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

namespace horavel {

namespace {

constexpr const char* kRestoreRequest = "restore\n";
constexpr int kConnectTimeoutMs = 1000;
constexpr int kStartGraceMs = 5000;  // how long a first program may take to listen

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& dataFolder, QObject* parent)
    : QObject(parent), dataFolder_(dataFolder), name_(ServerName(dataFolder)) {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
}

SingleInstance::~SingleInstance() {
  server_.close();
  if (lock_) lock_->unlock();
}

QString SingleInstance::ServerName(const std::filesystem::path& dataFolder) {
  // The same folder reached by another spelling must give the same name.
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::weakly_canonical(dataFolder, ec);
  if (ec) folder = std::filesystem::absolute(dataFolder, ec);
  const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(folder.generic_string()),
                                                   QCryptographicHash::Sha256);
  return "QuillonInc-HRV-" + QString::fromLatin1(hash.toHex().left(16));
}

SingleInstance::Role SingleInstance::Claim(QString& error) {
  error.clear();
  const QString folder = QString::fromStdString(dataFolder_.string());
  if (!QDir().mkpath(folder)) {
    error = "cannot create the data folder " + folder;
    return Role::First;
  }
  lock_ = std::make_unique<QLockFile>(QString::fromStdString(DataPaths{dataFolder_}.StripLock().string()));
  // Only a dead owner makes the lock stale, however long the strip has run.
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(0)) {
    if (lock_->error() == QLockFile::LockFailedError) {
      if (AskFirstToRestore()) return Role::Second;
      error = "another Horavel holds the data folder but does not answer";
      return Role::Second;
    }
    error = "cannot lock the data folder " + folder;
    lock_.reset();
    return Role::First;
  }
  // We own the folder: any socket of that name was left by a killed program.
  QLocalServer::removeServer(name_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(name_)) error = "cannot listen on " + name_ + ": " + server_.errorString();
  return Role::First;
}

bool SingleInstance::AskFirstToRestore() {
  // The first program may hold the lock and not listen yet: try for a while.
  QElapsedTimer waited;
  waited.start();
  do {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
      socket.write(kRestoreRequest);
      const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
      socket.disconnectFromServer();
      return sent;
    }
    QThread::msleep(100);
  } while (waited.elapsed() < kStartGraceMs);
  return false;
}

void SingleInstance::OnConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto readRequest = [this, socket] {
      if (!socket->canReadLine()) return;
      if (socket->readLine() == kRestoreRequest) emit RestoreRequested();
      socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, this, readRequest);
    readRequest();
  }
}

}  // namespace horavel
