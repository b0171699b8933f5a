/*
 * Checks the monitor's command-line handling. ParseMonitorCommandLine turns an argument list into
 * an error text, an optional desk to connect to (host, port, mode, password) and the help,
 * version, fit, full-screen, reconnect and view-only flags. Each case expects one of two results:
 * an empty error with the fields set, or an error with no connection. AnswerWithoutDisplay takes a
 * raw argc and argv and returns the help or version text to print, or an empty string when the run
 * needs the display.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainPageIndex.h"
#include "app/MonitorCommandLine.h"

namespace {

// Builds a QStringList from UTF-8 literals so each case reads like a command line; Args({}) gives
// an empty list.
QStringList Args(std::initializer_list<const char*> args) {
    QStringList list;
    for (const char* a : args)
        list << QString::fromUtf8(a);
    return list;
}

TEST(MonitorCommandLine, NoArgumentsAskForNothing) {
    // An empty list is a valid command line: no error, nothing to connect to and no help asked.
    const app::MonitorCommandLine parsed = app::ParseMonitorCommandLine({});
    EXPECT_TRUE(parsed.error.empty());
    EXPECT_FALSE(parsed.connect.has_value());
    EXPECT_FALSE(parsed.help);
}

TEST(MonitorCommandLine, ReadsTheDeskToConnectTo) {
    struct Case {
        QStringList args;
        std::string host;
        uint16_t port;
        int32_t mode;
        std::string password;
    };
    // A host without a port gets 8811. Both "--option value" and "--option=value" are read, and
    // options may come in any order. A password containing a space arrives as one argument and is
    // kept whole. Ports 1 and 65535 are accepted. The last case passes two UTF-8 bytes and expects
    // one byte back.
    const Case cases[] = {
        {Args({"--connect", "127.0.0.1"}), "127.0.0.1", 8811, MODE_MONITOR, ""},
        {Args({"--connect", "127.0.0.1:9000"}), "127.0.0.1", 9000, MODE_MONITOR, ""},
        {Args({"--connect=desk.local:1", "--mode=vovuvoz-uzezir"}), "desk.local", 1, MODE_VOVUVOZ_UZEZIR, ""},
        {Args({"--mode", "monitor", "--password", "s3cret word", "--connect", "10.0.0.2:65535"}), "10.0.0.2",
         65535, MODE_MONITOR, "s3cret word"},
        // A password in the desk's code page.
        {Args({"--connect", "127.0.0.1", "--password", "caf\xC3\xA9"}), "127.0.0.1", 8811, MODE_MONITOR,
         "caf\xE9"},
    };
    for (const Case& c : cases) {
        const app::MonitorCommandLine parsed = app::ParseMonitorCommandLine(c.args);
        // ASSERT returns from the whole test, so one bad case stops the rest; the message names
        // the arguments and the parser's error.
        ASSERT_TRUE(parsed.error.empty()) << c.args.join(' ').toStdString() << ": " << parsed.error;
        // Checked before the dereferences below, which would be undefined on an empty optional.
        ASSERT_TRUE(parsed.connect.has_value());
        EXPECT_EQ(parsed.connect->host, c.host);
        EXPECT_EQ(parsed.connect->port, c.port);
        EXPECT_EQ(parsed.connect->mode, c.mode);
        EXPECT_EQ(parsed.connect->password, c.password);
    }
}

TEST(MonitorCommandLine, RefusesWhatItCannotUse) {
    // Each list must give an error and no connection. The lists cover a missing or empty host,
    // port 0 or 65536, a non-numeric port and a port with no host. They also cover an unknown
    // mode, --mode or --password with nothing after it, either option without --connect, an
    // unknown option and a bare positional argument.
    const QStringList cases[] = {
        Args({"--connect"}),
        Args({"--connect", ""}),
        Args({"--connect", "127.0.0.1:0"}),
        Args({"--connect", "127.0.0.1:65536"}),
        Args({"--connect", "127.0.0.1:port"}),
        Args({"--connect", ":8811"}),
        Args({"--connect", "127.0.0.1", "--mode", "wide"}),
        Args({"--connect", "127.0.0.1", "--mode"}),
        Args({"--connect", "127.0.0.1", "--password"}),
        Args({"--mode", "monitor"}),
        Args({"--password", "x"}),
        Args({"--verbose"}),
        Args({"127.0.0.1"}),
    };
    for (const QStringList& args : cases) {
        const app::MonitorCommandLine parsed = app::ParseMonitorCommandLine(args);
        EXPECT_FALSE(parsed.error.empty()) << args.join(' ').toStdString();
        EXPECT_FALSE(parsed.connect.has_value()) << args.join(' ').toStdString();
    }
}

TEST(MonitorCommandLine, ViewOptionsChooseForThisRun) {
    struct Case {
        QStringList args;
        bool fit, fullScreen, reconnect, viewOnly, connect;
    };
    // The four view flags are independent, need no --connect, and combine with it in any position.
    const Case cases[] = {
        {Args({}), false, false, false, false, false},
        {Args({"--fit"}), true, false, false, false, false},
        {Args({"--full-screen"}), false, true, false, false, false},
        {Args({"--reconnect"}), false, false, true, false, false},
        {Args({"--view-only"}), false, false, false, true, false},
        {Args({"--full-screen", "--connect", "127.0.0.1", "--fit"}), true, true, false, false, true},
        {Args({"--view-only", "--connect", "127.0.0.1", "--reconnect"}), false, false, true, true, true},
    };
    for (const Case& c : cases) {
        const app::MonitorCommandLine parsed = app::ParseMonitorCommandLine(c.args);
        SCOPED_TRACE(c.args.join(' ').toStdString());
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        EXPECT_EQ(parsed.fit, c.fit);
        EXPECT_EQ(parsed.fullScreen, c.fullScreen);
        EXPECT_EQ(parsed.reconnect, c.reconnect);
        EXPECT_EQ(parsed.viewOnly, c.viewOnly);
        EXPECT_EQ(parsed.connect.has_value(), c.connect);
    }
    // These flags take no value, so any "=value" form is an error, as are the spellings without
    // the inner hyphen.
    for (const QStringList& wrong : {Args({"--fit=yes"}), Args({"--full-screen=1"}), Args({"--fullscreen"}),
                                     Args({"--reconnect=0"}), Args({"--view-only=1"}), Args({"--viewonly"})})
        EXPECT_FALSE(app::ParseMonitorCommandLine(wrong).error.empty()) << wrong.join(' ').toStdString();
    for (const char* option : {"--fit", "--full-screen", "--reconnect", "--view-only"})
        EXPECT_NE(app::MonitorHelpText().find(option), std::string::npos) << option;
}

TEST(MonitorCommandLine, HelpAndVersionAreAnsweredWithoutADisplay) {
    EXPECT_TRUE(app::ParseMonitorCommandLine(Args({"--help"})).help);
    EXPECT_TRUE(app::ParseMonitorCommandLine(Args({"--version"})).version);
    EXPECT_FALSE(app::ParseMonitorCommandLine(Args({"--version=2"})).error.empty());
    EXPECT_NE(app::MonitorHelpText().find("--connect HOST[:PORT]"), std::string::npos);
    EXPECT_NE(app::MonitorHelpText().find("--version"), std::string::npos);
    // The version line is the program name, one space, PROJECT_VERSION and a newline.
    EXPECT_EQ(app::MonitorVersionText(), std::string("orvan-remote-monitor ") + PROJECT_VERSION + "\n");

    // Writable char arrays, because the argv vector holds char* and string literals are const.
    char program[] = "orvan-remote-monitor", connect[] = "--connect", host[] = "127.0.0.1", help[] = "-h",
         version[] = "--version";
    struct Case {
        std::vector<char*> argv;
        std::string answer;
    };
    // Help asked after a valid --connect still wins over connecting; a plain connect answers
    // nothing, so the display must start.
    const Case cases[] = {
        {{program, connect, host, help}, app::MonitorHelpText()},
        {{program, connect, host}, ""},
        {{program, version}, app::MonitorVersionText()},
        // The first request named is the one answered.
        {{program, version, help}, app::MonitorVersionText()},
        {{program, help, version}, app::MonitorHelpText()},
    };
    for (const Case& c : cases) {
        // A mutable copy, since data() on the const case's vector gives char* const* rather than
        // char**.
        std::vector<char*> argv = c.argv;
        EXPECT_EQ(app::AnswerWithoutDisplay(static_cast<int>(argv.size()), argv.data()), c.answer);
    }
}

}  // namespace
