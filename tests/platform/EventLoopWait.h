#pragma once
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace testing_support {

// Runs the event loop until the condition holds or the deadline passes; true when it holds. The deadline
// is generous: it only bounds a test that has already failed.
inline bool WaitUntil(const std::function<bool()>& condition, int deadlineMs = 20000) {
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    deadline.start(deadlineMs);
    loop.exec();
    return condition();
}

// Lets the loop deliver whatever it already has queued, without waiting for anything new.
inline void DeliverQueuedEvents() {
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace testing_support
