#include "platform/qt/QtEventBackend.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

#include "platform/qt/NativeSocketDriver.h"

namespace platform {

QtEventBackend::QtEventBackend() {
    m_previous = HasBackend() ? &Backend() : nullptr;
    InstallBackend(this);
}

QtEventBackend::~QtEventBackend() {
    for (auto& [id, timer] : m_timers)
        Dispose(id, std::move(timer.qtimer));
    m_timers.clear();
    if (HasBackend() && &Backend() == this)
        InstallBackend(m_previous);
}

uint64_t QtEventBackend::NowMs() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

std::time_t QtEventBackend::WallClockNow() {
    return std::time(nullptr);
}

TimerId QtEventBackend::StartTimer(uint32_t periodMs, std::function<void()> callback,
                                   TimerPrecision precision) {
    const TimerId id = m_nextId++;
    auto qtimer = std::make_unique<QTimer>();
    // Qt's coarse timers may fire up to 5 % early.
    qtimer->setTimerType(precision == TimerPrecision::Precise ? Qt::PreciseTimer : Qt::CoarseTimer);
    qtimer->setInterval(static_cast<int>(std::clamp<uint32_t>(periodMs, 1, INT32_MAX)));
    QObject::connect(qtimer.get(), &QTimer::timeout, qtimer.get(), [this, id] { Expire(id); });
    qtimer->start();
    m_timers.emplace(id, Timer{std::move(qtimer), std::move(callback)});
    return id;
}

TimerPrecision QtEventBackend::PrecisionOf(TimerId id) const {
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second.qtimer->timerType() == Qt::PreciseTimer
               ? TimerPrecision::Precise
               : TimerPrecision::Coarse;
}

void QtEventBackend::StopTimer(TimerId id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    std::unique_ptr<QTimer> qtimer = std::move(it->second.qtimer);
    m_timers.erase(it);
    Dispose(id, std::move(qtimer));
}

void QtEventBackend::Expire(TimerId id) {
    // Only timers still in the table call: an expiry already due when its timer was stopped is dropped.
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    // A copy: the callback may stop its own timer, which destroys the stored function.
    std::function<void()> callback = it->second.callback;
    m_expiring.push_back(id);
    callback();
    m_expiring.pop_back();
}

void QtEventBackend::Dispose(TimerId id, std::unique_ptr<QTimer> qtimer) {
    qtimer->stop();
    QObject::disconnect(qtimer.get(), nullptr, nullptr, nullptr);
    // A timer stopped from its own expiry is still emitting: it may only go once control is back in the loop.
    if (std::find(m_expiring.begin(), m_expiring.end(), id) != m_expiring.end())
        qtimer.release()->deleteLater();
}

std::unique_ptr<SocketDriver> QtEventBackend::CreateSocketDriver(SocketEvents& events) {
    return std::make_unique<NativeSocketDriver>(events);
}

}  // namespace platform
