#pragma once
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>

class CMainDlg;

namespace app {

// A desk to connect to at start, named on the command line.
struct ConnectRequest {
    std::string host;
    uint16_t port = 0;
    int32_t mode = 0;
    std::string password;
};

// What the command line asks for. Without arguments: nothing, and the program starts as usual.
struct MonitorCommandLine {
    std::optional<ConnectRequest> connect;
    bool help = false;
    bool version = false;
    // --fit, --full-screen, --reconnect and --view-only: the View menu's choices for this run, whatever the
    // profile holds.
    bool fit = false;
    bool fullScreen = false;
    bool reconnect = false;
    bool viewOnly = false;
    // Empty when the arguments were good.
    std::string error;
};

// The arguments after the program name: --connect HOST[:PORT] [--mode monitor|vovuvoz-uzezir]
// [--password TEXT], each also as --option=value, --fit, --full-screen, --reconnect, --view-only, --help
// and --version.
MonitorCommandLine ParseMonitorCommandLine(const QStringList& arguments);
std::string MonitorHelpText();
// "orvan-remote-monitor <version>" and a line feed.
std::string MonitorVersionText();
// What to print when the raw arguments ask for the help text (--help or -h) or the version (--version),
// whichever comes first; empty when they ask for neither. Neither needs a display, so the program answers
// them before the toolkit starts.
std::string AnswerWithoutDisplay(int argc, char** argv);

// Connects as if the user had picked that desk: a record like a hand-entered desk's that is not stored.
void ConnectFromCommandLine(CMainDlg& dialog, const ConnectRequest& request);

// Sets what --fit, --full-screen, --reconnect and --view-only ask for on the connected page's View menu, for
// this run only.
void ApplyViewCommandLine(CMainDlg& dialog, const MonitorCommandLine& commandLine);

}  // namespace app
