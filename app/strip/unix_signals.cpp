/*
 * The signal handler only writes a byte into one end of the file-global socket pair; the notifier
 * on the other end runs Drain on the event loop, which empties the socket and calls onSignal_.
 */
#include "app/strip/unix_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace horavel {

namespace {

int g_fds[2] = {-1, -1};

extern "C" void OnUnixSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(g_fds[0], &byte, 1);
}

}  // namespace

UnixSignalWatcher::UnixSignalWatcher(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  // If the pair cannot be made, no handler is installed and the signals keep their default action.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0) return;
  notifier_ = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &UnixSignalWatcher::Drain);
  struct sigaction action = {};
  action.sa_handler = &OnUnixSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART: calls interrupted by these signals are restarted, not failed with EINTR.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

UnixSignalWatcher::~UnixSignalWatcher() {
  // Defaults come back before the sockets close, so the handler never writes to a closed
  // descriptor.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_DFL);
  for (int& fd : g_fds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void UnixSignalWatcher::Drain() {
  char buffer[16];
  // One read of up to 16 bytes takes signals that arrived together, so onSignal_ may run once for
  // several.
  [[maybe_unused]] const auto got = ::read(g_fds[1], buffer, sizeof buffer);
  if (onSignal_) onSignal_();
}

}  // namespace horavel
