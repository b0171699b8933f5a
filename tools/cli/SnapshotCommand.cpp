// orvan-remote snapshot: connects to a desk as the monitor does and writes its screen as a PNG.
#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "SignalWatcher.h"
#include "SnapshotOptions.h"
#include "SnapshotSession.h"
#include "Subcommands.h"

// Shared by the help text and the usage-error message. It lies outside the anonymous namespace, so
// it has external linkage.
const char* const kSnapshotUsage =
    "  snapshot HOST[:PORT] --out FILE.png [--mode monitor|vovuvoz-uzezir] [--password TEXT]\n"
    "           [--size WxH] [--frames N] [--timeout SECONDS] [--tap X,Y]... [--type TEXT]...\n"
    "           [--settle-ms N] [--log FILE]\n"
    "      Connects to the desk at HOST (TCP port PORT, default 8811) as the monitor does, waits for N\n"
    "      frames of its screen (default 1), taps and types as given, writes the screen as FILE.png and\n"
    "      disconnects.\n";

namespace {

const char* const kSnapshotHelp =
    "\n"
    "Options:\n"
    "  --out FILE.png         where the picture goes (required); the desk's screen at its exact pixels\n"
    "  --mode MODE            monitor (1024x768, the default) or vovuvoz-uzezir (480x320)\n"
    "  --password TEXT        the display password, when the desk asks for one\n"
    "  --size WxH             another display size (1 to 4096 each); also the size a desk that follows\n"
    "                         the window is given\n"
    "  --frames N             frames to wait for once the display is connected (default 1)\n"
    "  --timeout SECONDS      how long to wait for those frames from the start (default 20)\n"
    "  --tap X,Y              press and release at that point of the display (may repeat)\n"
    "  --type TEXT            type the text: key down, character and key up per character; a line\n"
    "                         break presses Enter, a tab Tab (may repeat)\n"
    "  --settle-ms N          after each press, release and character, wait for the desk's next frame\n"
    "                         but at most N ms (default 500)\n"
    "  --log FILE             write the connection's log there at the end\n"
    "  --help                 show this text\n"
    "\n"
    "Taps and typing are played in the order given, after the first frames. Progress and failures are\n"
    "told on standard error.\n"
    "\n"
    "Exit status:\n"
    "  0  the picture was written\n"
    "  1  usage error\n"
    "  2  could not connect, or the connection ended\n"
    "  3  the desk refused the password (Password Incorrect.)\n"
    "  4  the desk refused the display (Display Connect Failed.)\n"
    "  5  the frames did not come before the time-out\n"
    "  6  the picture or the log could not be written\n"
    "  130  interrupted\n";

}  // namespace

// Parses the arguments. It prints help and returns 0, or prints the error and returns 1. Otherwise
// it runs the session on the Qt event loop until the session ends the loop with its exit code.
int RunSnapshot(const std::vector<std::string>& arguments) {
    const ParsedSnapshotOptions parsed = ParseSnapshotOptions(arguments);
    // Help is tested before the error because the parser returns as soon as it sees --help. Such a
    // result carries no error even when the desk or --out is missing.
    if (parsed.options.help) {
        std::printf("usage: orvan-remote snapshot HOST[:PORT] --out FILE.png [options]\n\n%s%s",
                    kSnapshotUsage, kSnapshotHelp);
        // Asking for help counts as success: kWritten is 0.
        return SnapshotSession::kWritten;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr,
                     "orvan-remote snapshot: %s\n\nusage: orvan-remote snapshot HOST[:PORT] "
                     "--out FILE.png [options]\n%sTry 'orvan-remote snapshot --help'.\n",
                     parsed.error.c_str(), kSnapshotUsage);
        return SnapshotSession::kUsage;
    }
    // The finished callback ends the event loop with the session's code. The say callback writes
    // each line to standard error with a newline and flushes it, so progress shows at once even
    // when stderr is buffered.
    SnapshotSession session(
        parsed.options, [](int code) { QCoreApplication::exit(code); },
        [](const std::string& line) {
            std::fputs(line.c_str(), stderr);
            std::fputc('\n', stderr);
            std::fflush(stderr);
        });
    // Declared after the session, so it is destroyed first. A signal can then no longer reach a
    // session that is being destroyed.
    SignalWatcher interrupt([&session] { session.Interrupt(); });
    session.Start();
    // Returns once QCoreApplication::exit is called, normally from the finished callback.
    const int code = QCoreApplication::exec();
    // Prefers the session's own code when it finished. Otherwise the loop's code is used, for when
    // the loop ended without the session finishing.
    return session.Finished() ? session.ExitCode() : code;
}
