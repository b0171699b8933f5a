#pragma once
#include <QObject>
#include <functional>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a call on the event-loop thread (a signal handler may do almost
// nothing itself: it writes a byte to a socket pair that the loop watches).
class SignalWatcher : public QObject {
    Q_OBJECT
  public:
    explicit SignalWatcher(std::function<void()> onSignal);
    ~SignalWatcher() override;

  private:
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};
