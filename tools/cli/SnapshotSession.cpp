#include "SnapshotSession.h"

#include <QImage>
#include <QSaveFile>
#include <cstdio>

#include "DeskText.h"
#include "SocketErrorText.h"
#include "TypedKeys.h"
#include "render/DisplayState.h"
#include "render/OffscreenMemDC.h"

namespace {

// How long the run waits for the socket to take what is still queued, "DCon" last, before it disconnects
// anyway: a desk that stopped reading must not keep the program from ending.
constexpr int kDrainPollMs = 10;
constexpr int kDrainPolls = 100;

std::string Seconds(uint32_t milliseconds) {
    std::string text = std::to_string(milliseconds / 1000);
    if (milliseconds % 1000 != 0) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03u", milliseconds % 1000);
        text += fraction;
        while (text.back() == '0')
            text.pop_back();
    }
    return text + " s";
}

std::string FramesWanted(uint32_t frames) {
    return frames == 1 ? "the first frame" : std::to_string(frames) + " frames";
}

}  // namespace

void SnapshotSession::Host::Invalidate() {
    HeadlessWindowHost::Invalidate();
    if (m_pSession)
        m_pSession->OnShown();
}

void SnapshotSession::Host::ShowPixels(const platform::Rect& area) {
    HeadlessWindowHost::ShowPixels(area);
    if (m_pSession)
        m_pSession->OnShown();
}

SnapshotSession::SnapshotSession(const SnapshotOptions& options, std::function<void(int)> finished,
                                 std::function<void(const std::string&)> say)
    : m_options(options),
      m_finished(std::move(finished)),
      m_say(std::move(say)),
      m_page(m_display, options.width, options.height) {
    m_display.SetLog(&m_log);
    m_display.m_pPage = &m_page;
    // The host paints when made, so the surface exists before the desk's first batch arrives.
    m_pHost = std::make_unique<Host>(m_display, options.width, options.height);
    m_display.SetRemoteSize(options.width, options.height, false);
    m_pHost->m_pSession = this;

    for (const SnapshotStep& step : options.steps) {
        if (step.kind == SnapshotStep::Kind::Tap) {
            const std::string point = std::to_string(step.x) + "," + std::to_string(step.y);
            m_actions.push_back({Action::Kind::Press, step.x, step.y, {}, "Tapping at " + point + "..."});
            m_actions.push_back({Action::Kind::Release, step.x, step.y, {}, {}});
            continue;
        }
        bool first = true;
        for (std::vector<platform::KeyMessage>& keys : KeyMessagesForText(step.text)) {
            m_actions.push_back(
                {Action::Kind::Keys, 0, 0, std::move(keys), first ? "Typing \"" + step.text + "\"..." : ""});
            first = false;
        }
    }
}

SnapshotSession::~SnapshotSession() {
    m_pHost->m_pSession = nullptr;
    for (platform::TimerId* timer : {&m_nCheckTimer, &m_nTimeoutTimer, &m_nSettleTimer, &m_nDrainTimer})
        Stop(*timer);
}

void SnapshotSession::StartOnce(platform::TimerId& slot, uint32_t ms, void (SnapshotSession::*handler)()) {
    Stop(slot);
    // Precise: the time-out and the settle time are promised to the user.
    slot = platform::StartTimer(
        ms,
        [this, &slot, handler] {
            Stop(slot);
            (this->*handler)();
        },
        platform::TimerPrecision::Precise);
}

void SnapshotSession::Stop(platform::TimerId& slot) {
    if (slot != 0)
        platform::StopTimer(slot);
    slot = 0;
}

void SnapshotSession::Start() {
    const char* mode = m_options.vovuvozUzezir ? "Vovuvoz Uzezir" : "Monitor";
    Say("Connecting to " + m_options.host + ":" + std::to_string(m_options.port) + " (" + mode + ", " +
        std::to_string(m_options.width) + "x" + std::to_string(m_options.height) + ")");
    m_display.Connect(m_options.host, m_options.port, m_options.password, m_options.vovuvozUzezir);
    StartOnce(m_nTimeoutTimer, m_options.timeoutMs, &SnapshotSession::OnTimeout);
    ScheduleCheck();
}

void SnapshotSession::Interrupt() {
    Leave(kInterrupted, "orvan-remote: interrupted");
}

// Called from inside the display's own work (a socket notification, a drawing batch): only note what
// changed and look at it once that work is done.
void SnapshotSession::OnShown() {
    ReportState(m_display.GetState());
    ScheduleCheck();
}

void SnapshotSession::ScheduleCheck() {
    if (m_nCheckTimer == 0)
        StartOnce(m_nCheckTimer, 0, &SnapshotSession::Check);
}

void SnapshotSession::ReportState(int32_t state) {
    if (state == m_nReportedState)
        return;
    m_nReportedState = state;
    if (m_phase == Phase::Leaving)
        return;
    switch (state) {
        case CRemoteDisplay::STATE_CONNECTING_SOCKET:
        case CRemoteDisplay::STATE_GET_DESK_INFO:
        case CRemoteDisplay::STATE_CONNECTING_DISPLAY:
            Say(StateWords());
            break;
        case CRemoteDisplay::STATE_CONNECTED:
            Say("Connected. Waiting for " + FramesWanted(m_options.frames) + "...");
            break;
        default:
            // The states that end the run are told by Check, with what follows from them.
            break;
    }
}

// The state's own text on the display, or its name where the display shows the desk's screen instead.
std::string SnapshotSession::StateWords() const {
    const int32_t state = m_display.GetState();
    if (state == CRemoteDisplay::STATE_CONNECTED)
        return "Connected";
    if (const auto text = DisplayStateText(state, m_display.GetReason()))
        return Utf8FromCp1252(*text);
    return "state " + std::to_string(state);
}

void SnapshotSession::Check() {
    if (m_phase == Phase::Leaving)
        return;
    switch (m_display.GetState()) {
        case CRemoteDisplay::STATE_DISCONNECTED: {
            // The reason names a socket error by its number only: say what the number means.
            std::string words = "orvan-remote: " + StateWords();
            int error = 0;
            if (std::sscanf(m_display.GetReason().c_str(), "OnConnect Error %d", &error) == 1)
                words += ": " + SocketErrorText(error);
            Leave(kConnectionEnded, words);
            return;
        }
        case CRemoteDisplay::STATE_CONNECT_FAILED:
            Leave(kDisplayConnectFailed, "orvan-remote: " + StateWords());
            return;
        case CRemoteDisplay::STATE_PASSWORD_INVALID:
            Leave(kPasswordIncorrect, "orvan-remote: " + StateWords());
            return;
        case CRemoteDisplay::STATE_CONNECTED:
            break;
        default:
            return;
    }
    if (m_phase == Phase::WaitingForFrames && m_display.GetFramesShown() >= m_options.frames) {
        Stop(m_nTimeoutTimer);
        m_phase = Phase::Playing;
        PlayNext();
    } else if (m_phase == Phase::Playing && m_bWaitingForFrame &&
               m_display.GetFramesShown() > m_nFramesBeforeAction) {
        Stop(m_nSettleTimer);
        m_bWaitingForFrame = false;
        PlayNext();
    }
}

void SnapshotSession::OnTimeout() {
    if (m_phase != Phase::WaitingForFrames)
        return;
    Leave(kNoFrame, "orvan-remote: no frame within " + Seconds(m_options.timeoutMs) + ": still waiting for " +
                        FramesWanted(m_options.frames) + " (" + StateWords() + ", " +
                        std::to_string(m_display.GetFramesShown()) + " shown)");
}

void SnapshotSession::OnSettled() {
    m_bWaitingForFrame = false;
    PlayNext();
}

// Each action waits for the frame the desk draws in answer, or the settle time when none comes.
void SnapshotSession::PlayNext() {
    if (m_phase != Phase::Playing)
        return;
    if (m_nNextAction == m_actions.size()) {
        WriteSnapshot();
        return;
    }
    const Action& action = m_actions[m_nNextAction++];
    if (!action.announcement.empty())
        Say(action.announcement);
    m_nFramesBeforeAction = m_display.GetFramesShown();
    m_bWaitingForFrame = true;
    StartOnce(m_nSettleTimer, m_options.settleMs, &SnapshotSession::OnSettled);
    Perform(action);
    ScheduleCheck();
}

void SnapshotSession::Perform(const Action& action) {
    switch (action.kind) {
        case Action::Kind::Press:
            m_display.OnLButtonDown(action.x, action.y);
            break;
        case Action::Kind::Release:
            m_display.OnLButtonUp(action.x, action.y);
            break;
        case Action::Kind::Keys:
            for (const platform::KeyMessage& message : action.keys)
                m_display.PreTranslateKey(message);
            break;
    }
}

// The surface, not the window: it holds the desk's screen alone, without the upload box.
void SnapshotSession::WriteSnapshot() {
    const COffscreenMemDC* surface = m_display.GetSurface();
    if (surface == nullptr || surface->GetBitmap().IsEmpty()) {
        Leave(kFileNotWritten, "orvan-remote: there is no remote screen to write");
        return;
    }
    const platform::Bitmap& bitmap = surface->GetBitmap();
    const QImage image(reinterpret_cast<const uchar*>(bitmap.Pixels()), bitmap.Width(), bitmap.Height(),
                       static_cast<qsizetype>(bitmap.Width()) * 4, QImage::Format_RGB32);
    // Written whole or not at all: a reader never finds half a picture under the name.
    QSaveFile file(QString::fromStdString(m_options.outFile));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        Leave(kFileNotWritten,
              "orvan-remote: cannot write " + m_options.outFile + ": " + file.errorString().toStdString());
        return;
    }
    Say("Wrote " + m_options.outFile + " (" + std::to_string(bitmap.Width()) + "x" +
        std::to_string(bitmap.Height()) + ").");
    Leave(kWritten, {});
}

void SnapshotSession::Leave(int code, const std::string& message) {
    if (m_phase == Phase::Leaving)
        return;
    m_phase = Phase::Leaving;
    m_nExitCode = code;
    Stop(m_nTimeoutTimer);
    Stop(m_nSettleTimer);
    if (!message.empty())
        Say(message);
    // A connection that failed (or timed out) is not there to be told: a failed connect leaves the
    // socket, never connected, until the disconnect.
    if (!m_display.HasDesk() || m_display.GetState() == CRemoteDisplay::STATE_DISCONNECTED) {
        FinishLeaving();
        return;
    }
    m_display.TellDeskDisconnecting();
    if (m_display.UnsentBytes() == 0) {
        FinishLeaving();
        return;
    }
    m_nDrainPolls = 0;
    m_nDrainTimer = platform::StartTimer(kDrainPollMs, [this] { OnDrainPoll(); });
}

void SnapshotSession::OnDrainPoll() {
    if (!m_display.HasDesk() || m_display.UnsentBytes() == 0 || ++m_nDrainPolls >= kDrainPolls)
        FinishLeaving();
}

void SnapshotSession::FinishLeaving() {
    Stop(m_nDrainTimer);
    if (m_display.HasDesk()) {
        if (m_display.UnsentBytes() > 0)
            Say("orvan-remote: the connection did not take the last messages; closing it anyway");
        // The desk was told already: the socket closes after the kernel has taken everything sent.
        m_display.Disconnect(true, "User Disconnected");
    }
    if (!WriteLog() && m_nExitCode == kWritten)
        m_nExitCode = kFileNotWritten;
    m_bFinished = true;
    if (m_finished)
        m_finished(m_nExitCode);
}

bool SnapshotSession::WriteLog() {
    if (m_options.logFile.empty())
        return true;
    QSaveFile file(QString::fromStdString(m_options.logFile));
    const std::string text = m_log.GetText();
    if (file.open(QIODevice::WriteOnly) &&
        file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
        file.commit())
        return true;
    Say("orvan-remote: cannot write the log to " + m_options.logFile + ": " +
        file.errorString().toStdString());
    return false;
}
