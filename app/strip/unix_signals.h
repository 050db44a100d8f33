// Turns SIGTERM, SIGINT and SIGHUP into an orderly close on the Qt event loop:
// the handler only writes to a socket pair; a notifier on the other end calls
// the given slot from the user-interface thread.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace horavel {

class UnixSignalWatcher : public QObject {
  Q_OBJECT
 public:
  UnixSignalWatcher(std::function<void()> onSignal, QObject* parent = nullptr);
  ~UnixSignalWatcher() override;

 private:
  void Drain();

  std::function<void()> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace horavel
