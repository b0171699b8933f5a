/*
 * Turns the program's arguments into a MonitorCommandLine and acts on it once the main dialog
 * exists. ParseMonitorCommandLine walks the arguments once. It gathers the connection target in a
 * ConnectRequest and sets the View flags through a table of member pointers. It stops at the first
 * bad argument, returning what it had gathered so far with error filled in. AnswerWithoutDisplay
 * scans the raw argv separately for help or version, before any toolkit exists.
 * ConnectFromCommandLine hands the request to the dialog as a throwaway desk record, and
 * ApplyViewCommandLine merges the flags into the connected page's View menu.
 */
#include "app/MonitorCommandLine.h"

#include "app/DeskText.h"
#include "app/MainDlg.h"
#include "app/MainPageConnected.h"
#include "app/MainPageIndex.h"
#include "discovery/RemoteListener.h"
#include "discovery/RemoteListenerDesk.h"
#include "resources/Version.h"

namespace app {

namespace {

// HOST or HOST:PORT; the port is a number from 1 to 65535.
bool ParseHostAndPort(const QString& text, ConnectRequest& request) {
    QString host = text;
    uint16_t port = DEFAULT_DESK_PORT;
    // The last colon splits off the port, so "desk:8811" gives host "desk" and port 8811; with no
    // colon the default port stays. An address like "fe80::1" leaves host "fe80:", which the colon
    // check below refuses.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        const uint value = text.mid(colon + 1).toUInt(&ok);
        // An empty or non-numeric tail fails toUInt, so "desk:" and "desk:x" are refused, as are
        // "desk:0" and "desk:70000".
        if (!ok || value < 1 || value > 65535)
            return false;
        host = text.left(colon);
        port = static_cast<uint16_t>(value);
    }
    // request is written only once everything checks out, so a refused address leaves it as it
    // was.
    if (host.isEmpty() || host.contains(QLatin1Char(':')) || host.contains(QLatin1Char(' ')))
        return false;
    request.host = host.toStdString();
    request.port = port;
    return true;
}

// The options that switch on one of the View menu's choices for this run.
struct ViewFlag {
    const char* option;
    // A pointer to a bool member, so one loop step can set whichever flag the option names.
    bool MonitorCommandLine::*choice;
};
constexpr ViewFlag kViewFlags[] = {
    {"--fit", &MonitorCommandLine::fit},
    {"--full-screen", &MonitorCommandLine::fullScreen},
    {"--reconnect", &MonitorCommandLine::reconnect},
    {"--view-only", &MonitorCommandLine::viewOnly},
};

const ViewFlag* FindViewFlag(const QString& option) {
    for (const ViewFlag& flag : kViewFlags) {
        if (option == QLatin1String(flag.option))
            return &flag;
    }
    return nullptr;
}

}  // namespace

MonitorCommandLine ParseMonitorCommandLine(const QStringList& arguments) {
    MonitorCommandLine result;
    ConnectRequest request;
    bool connect = false;
    bool modeGiven = false;
    bool passwordGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString option = arguments[i];
        std::optional<QString> value;
        if (const qsizetype equals = option.indexOf(QLatin1Char('='));
            option.startsWith(QLatin1String("--")) && equals > 0) {
            value = option.mid(equals + 1);
            option = option.left(equals);
        }
        // An inline value wins. Otherwise the next argument is consumed, whatever it looks like,
        // and i moves past it so the loop does not read it again. At the end of the list there is
        // no value.
        auto takeValue = [&]() -> std::optional<QString> {
            if (value)
                return value;
            if (i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };
        const bool help = option == QLatin1String("--help") || option == QLatin1String("-h");
        if (help || option == QLatin1String("--version")) {
            if (value) {
                result.error = option.toStdString() + " takes no value";
                return result;
            }
            (help ? result.help : result.version) = true;
        } else if (const ViewFlag* flag = FindViewFlag(option)) {
            if (value) {
                result.error = option.toStdString() + " takes no value";
                return result;
            }
            // Repeating a flag just sets it again.
            result.*flag->choice = true;
        } else if (option == QLatin1String("--connect")) {
            const std::optional<QString> address = takeValue();
            // A later --connect replaces host and port but keeps any mode or password already put
            // into the same request.
            if (!address || !ParseHostAndPort(*address, request)) {
                result.error = "--connect needs HOST or HOST:PORT (a port from 1 to 65535)";
                return result;
            }
            connect = true;
        } else if (option == QLatin1String("--mode")) {
            const std::optional<QString> mode = takeValue();
            // A missing value is nullopt, which equals neither name and so reaches the error.
            if (mode == QLatin1String("monitor")) {
                request.mode = MODE_MONITOR;
            } else if (mode == QLatin1String("vovuvoz-uzezir")) {
                request.mode = MODE_VOVUVOZ_UZEZIR;
            } else {
                result.error = "--mode needs monitor or vovuvoz-uzezir";
                return result;
            }
            modeGiven = true;
        } else if (option == QLatin1String("--password")) {
            const std::optional<QString> password = takeValue();
            if (!password) {
                result.error = "--password needs a text";
                return result;
            }
            // The desk compares the bytes of its own code page.
            request.password = ToDeskText(*password);
            passwordGiven = true;
        } else {
            // Reports the argument as typed, '=value' included.
            result.error = "unknown argument '" + arguments[i].toStdString() + "'";
            return result;
        }
    }
    // Checked after the loop, so --mode and --password may come before --connect.
    if ((modeGiven || passwordGiven) && !connect) {
        result.error = "--mode and --password go with --connect";
        return result;
    }
    if (connect)
        result.connect = request;
    return result;
}

std::string MonitorHelpText() {
    return "Usage: orvan-remote-monitor [--connect HOST[:PORT] [--mode monitor|vovuvoz-uzezir] "
           "[--password TEXT]] [--fit] [--full-screen] [--reconnect] [--view-only]\n"
           "\n"
           "Shows and operates the screen of a lighting desk on the local network. Without arguments the\n"
           "program lists the desks it finds and those entered by hand, and the user picks one.\n"
           "\n"
           "Options:\n"
           "  --connect HOST[:PORT]   connect at once to the desk at HOST (TCP port 8811 unless given)\n"
           "  --mode MODE             monitor (1024 x 768, the default) or vovuvoz-uzezir (480 x 320)\n"
           "  --password TEXT         the desk's display password, when it asks for one\n"
           "  --fit                   scale the desk's screen to fit the window, for this run\n"
           "  --full-screen           show the desk's screen alone on the whole screen, for this run\n"
           "  --reconnect             connect again by itself when the connection drops, for this run\n"
           "  --view-only             show the desk's screen without sending it clicks or keys, for this "
           "run\n"
           "  --help                  show this text\n"
           "  --version               show the program's version\n"
           "\n"
           "Exit status: 0 when the window is closed or after --help or --version, 1 for bad arguments.\n";
}

std::string MonitorVersionText() {
    return std::string("orvan-remote-monitor ") + ORVAN_VERSION + "\n";
}

// Starts at 1 to skip the program name and compares whole arguments, so "--help=x" is no answer
// here and is left for the parser to refuse.
std::string AnswerWithoutDisplay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h")
            return MonitorHelpText();
        if (argument == "--version")
            return MonitorVersionText();
    }
    return {};
}

void ConnectFromCommandLine(CMainDlg& dialog, const ConnectRequest& request) {
    // The connection keeps the address and port it was given, so the record may go when this returns.
    CRemoteListenerDesk desk;
    desk.m_strName = request.host;
    desk.m_strAddress = request.host;
    desk.m_nPort = request.port;
    desk.m_nSourcePort = request.port;
    // The record says it needs a password only when one was given on the command line.
    desk.m_bPassworded = request.password.empty() ? 0 : 1;
    desk.m_bExpires = 0;
    dialog.ConnectToDesk(&desk, request.mode, request.password);
}

void ApplyViewCommandLine(CMainDlg& dialog, const MonitorCommandLine& commandLine) {
    // Without a connected page there is nothing to apply to, so the flags are dropped.
    auto* page = static_cast<CMainPageConnected*>(dialog.GetPage(PAGE_CONNECTED));
    if (page == nullptr)
        return;
    // Starts from the menu's current choices, which UseProfile may already have loaded from the
    // profile.
    ViewSettings settings = page->GetViewMenu().Settings();
    if (commandLine.fit)
        settings.scale = ScaleMode::FitToWindow;
    // A flag only switches on: without it the profile's choice stands.
    settings.fullScreen = settings.fullScreen || commandLine.fullScreen;
    settings.reconnect = settings.reconnect || commandLine.reconnect;
    settings.viewOnly = settings.viewOnly || commandLine.viewOnly;
    // ApplyForThisRun emits only the changes and writes nothing to the profile, so the flags do
    // not outlast this run.
    page->GetViewMenu().ApplyForThisRun(settings);
}

}  // namespace app
