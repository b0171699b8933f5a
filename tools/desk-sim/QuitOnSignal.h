#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

// Ends the event loop on SIGINT and SIGTERM, so the simulator exits normally and its files are closed.
class QuitOnSignal : public QObject {
    Q_OBJECT
  public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    bool Installed() const { return m_notifier != nullptr; }

  private:
    static void Handler(int signal);
    static int m_writeEnd;
    int m_readEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
