#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SnapshotOptions.h"
#include "connection/DisplayWnd.h"
#include "platform/EventBackend.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "protocol/Log.h"

// One run of `orvan-remote snapshot`: the monitor's own display window on a headless host of the display
// size, driven from the event loop: connect, wait for the first frames, play the taps and typing, write
// the remote screen as a PNG, disconnect. Its waits run on the platform's timers, like the connection's.
class SnapshotSession {
  public:
    // Exit codes of the subcommand.
    enum ExitCode : int {
        kWritten = 0,
        kUsage = 1,
        kConnectionEnded = 2,
        kPasswordIncorrect = 3,
        kDisplayConnectFailed = 4,
        kNoFrame = 5,
        kFileNotWritten = 6,
        kInterrupted = 130,
    };

    // `finished` is called once, with the exit code, when the run is over; `say` takes the lines of
    // progress and failure.
    SnapshotSession(const SnapshotOptions& options, std::function<void(int)> finished,
                    std::function<void(const std::string&)> say);
    ~SnapshotSession();
    SnapshotSession(const SnapshotSession&) = delete;
    SnapshotSession& operator=(const SnapshotSession&) = delete;

    // Starts connecting; the rest follows from the event loop.
    void Start();
    // Ends the run early (a signal): the desk is told, as for any other end.
    void Interrupt();
    bool Finished() const { return m_bFinished; }
    int ExitCode() const { return m_nExitCode; }

  private:
    // The display window with what the run needs to read of it.
    class Display final : public CDisplayWnd {
      public:
        uint32_t UnsentBytes() const { return Connection().GetSendQueue().GetUsed(); }
        bool HasDesk() const { return Connection().IsDeskActive(); }
        // The display disconnect message on its own, so the run can see it leave before the socket closes.
        void TellDeskDisconnecting() { Connection().SendDisplayDisconnect(); }
    };
    // Stands in for the connected page: a desk that follows the window size gets the window's size.
    class Page final : public CDisplayWndPage {
      public:
        Page(Display& display, int32_t width, int32_t height)
            : m_display(display), m_width(width), m_height(height) {}
        void SetStatusIcon(int32_t) override {}
        void ApplyResizableDisplay() override { m_display.SetRemoteSize(m_width, m_height, true); }

      private:
        Display& m_display;
        int32_t m_width;
        int32_t m_height;
    };
    // Tells the run whenever the window shows something new: a state text or a finished frame.
    class Host final : public platform::HeadlessWindowHost {
      public:
        Host(platform::Window& window, int32_t width, int32_t height)
            : HeadlessWindowHost(window, width, height) {}
        void Invalidate() override;
        void ShowPixels(const platform::Rect& area) override;
        SnapshotSession* m_pSession = nullptr;
    };
    struct Action {
        enum class Kind { Press, Release, Keys };
        Kind kind = Kind::Press;
        int32_t x = 0;
        int32_t y = 0;
        std::vector<platform::KeyMessage> keys;
        std::string announcement;  // printed before the action, empty for none
    };
    enum class Phase { WaitingForFrames, Playing, Leaving };

    void OnShown();
    void ScheduleCheck();
    void Check();
    void ReportState(int32_t state);
    void OnTimeout();
    void OnSettled();
    void OnDrainPoll();
    void PlayNext();
    void Perform(const Action& action);
    void WriteSnapshot();
    void Leave(int code, const std::string& message);
    void FinishLeaving();
    bool WriteLog();
    std::string StateWords() const;
    // A timer that fires once, never early; the id in `slot` is 0 again when it has fired or was stopped.
    void StartOnce(platform::TimerId& slot, uint32_t ms, void (SnapshotSession::*handler)());
    void Stop(platform::TimerId& slot);
    void Say(const std::string& line) const { m_say(line); }

    const SnapshotOptions& m_options;
    std::function<void(int)> m_finished;
    std::function<void(const std::string&)> m_say;
    CLog m_log;
    Display m_display;
    Page m_page;
    std::unique_ptr<Host> m_pHost;

    Phase m_phase = Phase::WaitingForFrames;
    int32_t m_nReportedState = CRemoteDisplay::STATE_INITIALISING;
    bool m_bCheckScheduled = false;
    std::vector<Action> m_actions;
    size_t m_nNextAction = 0;
    bool m_bWaitingForFrame = false;
    uint64_t m_nFramesBeforeAction = 0;
    int m_nExitCode = kWritten;
    bool m_bFinished = false;
    int m_nDrainPolls = 0;

    platform::TimerId m_nCheckTimer = 0;
    platform::TimerId m_nTimeoutTimer = 0;
    platform::TimerId m_nSettleTimer = 0;
    platform::TimerId m_nDrainTimer = 0;
};
