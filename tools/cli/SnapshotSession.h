#pragma once
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SnapshotOptions.h"
#include "connection/DisplayWnd.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "protocol/Log.h"

// One run of `orvan-remote snapshot`: the monitor's own display window on a headless host of the display
// size, driven from the event loop: connect, wait for the first frames, play the taps and typing, write
// the remote screen as a PNG, disconnect.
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

    explicit SnapshotSession(const SnapshotOptions& options);
    ~SnapshotSession();
    SnapshotSession(const SnapshotSession&) = delete;
    SnapshotSession& operator=(const SnapshotSession&) = delete;

    // Connects and runs the event loop until the run is over; returns the exit code.
    int Run();
    // Ends the run early (a signal): the desk is told, as for any other end.
    void Interrupt();

  private:
    // The display window with what the run needs to read of it.
    class Display final : public CDisplayWnd {
      public:
        uint32_t UnsentBytes() const { return m_sendQueue.GetUsed(); }
        bool HasDesk() const { return m_bDeskActive; }
        // The display disconnect message on its own, so the run can see it leave before the socket closes.
        void TellDeskDisconnecting() { SendDisplayDisconnect(); }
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
        void ShowPixels() override;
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
    void PlayNext();
    void Perform(const Action& action);
    void WriteSnapshot();
    void Leave(int code, const std::string& message);
    void FinishLeaving();
    bool WriteLog();
    std::string StateWords() const;

    const SnapshotOptions& m_options;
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
    int m_nDrainPolls = 0;

    QTimer m_timeout;
    QTimer m_settle;
    QTimer m_drain;
};
