// orvan-remote discover: listens for locate datagrams and prints the desks heard.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DeskText.h"
#include "SignalWatcher.h"
#include "SocketErrorText.h"
#include "Subcommands.h"
#include "discovery/RemoteListener.h"
#include "platform/EventBackend.h"

// Printed after the usage line: for --help to standard output, and after a bad argument to
// standard error.
const char* const kDiscoverUsage =
    "  discover [--seconds N] [--json] [--watch] [--port P]\n"
    "      Listens for desks on UDP port P (default 8810) for N seconds (default 3; 0 = until\n"
    "      interrupted), then prints the desks heard, one a line: NAME<TAB>ADDRESS:PORT<TAB>password "
    "yes|no,\n"
    "      or one JSON object a line with --json. --watch also prints each desk added, changed or\n"
    "      removed as it happens.\n";

namespace {

// The listening time in milliseconds must fit the timer's period: about 23 days.
constexpr long kMaxSeconds = 2000000;

// Options not given keep these defaults; an option given twice takes its later value.
struct DiscoverOptions {
    int seconds = 3;
    bool json = false;
    bool watch = false;
    uint16_t port = LOCATE_PORT;
};

// Accepts only 1 to 9 decimal digits, so signs, spaces and empty text fail, and strtol cannot
// overflow a long (999999999 is the largest). A value above maximum fails after value has been
// written, but callers use value only on success.
bool ParseNumber(const std::string& text, long maximum, long& value) {
    if (text.empty() || text.size() > 9)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return value <= maximum;
}

// Any unknown word, or a --seconds or --port without a valid number after it, fails the whole
// parse, and i skips the consumed number. For example, "--seconds 10 --json" gives 10 seconds with
// JSON, while "--port 70000" fails because 70000 is above 65535.
bool ParseOptions(const std::vector<std::string>& arguments, DiscoverOptions& options) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        long value = 0;
        if (argument == "--json") {
            options.json = true;
        } else if (argument == "--watch") {
            options.watch = true;
        } else if (argument == "--seconds" && i + 1 < arguments.size() &&
                   ParseNumber(arguments[i + 1], kMaxSeconds, value)) {
            options.seconds = static_cast<int>(value);
            ++i;
        } else if (argument == "--port" && i + 1 < arguments.size() &&
                   ParseNumber(arguments[i + 1], 65535, value)) {
            options.port = static_cast<uint16_t>(value);
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// Prints every notification as it happens when watching; a watcher wants expiry at once, not at exit.
class PrintingListener : public CRemoteListener {
  public:
    // Only a reference to the options is kept, so they must outlive the listener; RunDiscover
    // keeps both on its stack.
    PrintingListener(const DiscoverOptions& options) : CRemoteListener(options.port), m_options(options) {}

    // Each line is flushed so that a reader at the other end of a pipe sees it at once.
    void PrintDesk(const CRemoteListenerDesk& desk, const char* event) const {
        const std::string line = m_options.json ? DeskJson(desk, event) : DeskLine(desk, event);
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

  protected:
    void OnDeskAdded(CRemoteListenerDesk* desk) override { Watched(desk, "added"); }
    void OnDeskRemoved(CRemoteListenerDesk* desk) override { Watched(desk, "removed"); }
    void OnDeskChanged(CRemoteListenerDesk* desk) override { Watched(desk, "changed"); }

  private:
    // Without --watch the notifications are dropped, and only the final list is printed.
    void Watched(const CRemoteListenerDesk* desk, const char* event) const {
        if (m_options.watch)
            PrintDesk(*desk, event);
    }
    const DiscoverOptions& m_options;
};

}  // namespace

int RunDiscover(const std::vector<std::string>& arguments) {
    // Help is given only when it is the sole argument; --help among other arguments fails parsing
    // and exits with 1.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs("usage: orvan-remote discover [--seconds N] [--json] [--watch] [--port P]\n\n", stdout);
        std::fputs(kDiscoverUsage, stdout);
        return 0;
    }
    DiscoverOptions options;
    if (!ParseOptions(arguments, options)) {
        std::fputs("usage: orvan-remote discover [--seconds N] [--json] [--watch] [--port P]\n\n", stderr);
        std::fputs(kDiscoverUsage, stderr);
        return 1;
    }
    PrintingListener listener(options);
    listener.Start();
    // Exit codes: 0 for success or help, 1 for bad arguments, and 2 when the port cannot be
    // listened on.
    if (!listener.IsListening()) {
        std::fprintf(stderr, "orvan-remote: cannot listen on UDP port %u: %s\n",
                     static_cast<unsigned>(options.port), SocketErrorText(listener.GetSocketError()).c_str());
        return 2;
    }
    // Like the timer below, the watcher's callback only ends the event loop, so both endings lead
    // to the same final listing.
    SignalWatcher interrupt([] { QCoreApplication::quit(); });
    // A precise timer: the listening time is promised, and a coarse one may end it 5 % early.
    platform::TimerId listening = 0;
    // With 0 seconds no timer starts, and only the watcher ends the loop. The cast comes before
    // the multiply, so kMaxSeconds gives 2000000000 ms, which still fits in a uint32_t.
    if (options.seconds > 0) {
        listening = platform::StartTimer(
            static_cast<uint32_t>(options.seconds) * 1000, [] { QCoreApplication::quit(); },
            platform::TimerPrecision::Precise);
    }
    // Blocks until one of the two quit callbacks runs.
    QCoreApplication::exec();
    // listening stays 0 when no timer was started; otherwise the timer is stopped, because the
    // loop may have ended by interrupt first.
    if (listening != 0)
        platform::StopTimer(listening);
    listener.Stop();
    // Walks the listener's desks from GetFirstDesk through GetNextDesk, printing each once with no
    // event word, after the listener has been stopped.
    for (const CRemoteListenerDesk* desk = listener.GetFirstDesk(); desk != nullptr;
         desk = desk->GetNextDesk())
        listener.PrintDesk(*desk, nullptr);
    return 0;
}
