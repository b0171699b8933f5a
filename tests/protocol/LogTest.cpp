/*
 * Tests CLog against a fake wall clock set to a fixed time before each test. Each Printf call
 * stamps only its first line with "HH:MM:SS - " and ends every line with CR LF. It raises the
 * change count by one per call. A CLog built on a target log writes its prefixed lines into that
 * target. The kept text is bounded by LOG_MAX_CHARS by dropping whole oldest lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "FakePlatform.h"
#include "protocol/Log.h"

namespace {

// 2021-03-04 12:04:31 UTC; the tests run with TZ=UTC.
constexpr std::time_t kAt120431 = 1614859471;

class LogTest : public ::testing::Test {
  protected:
    LogTest() { m_platform.SetWallClock(kAt120431); }
    fake::FakePlatform m_platform;
    CLog m_log;
};

TEST_F(LogTest, LineIsStampedAndEndsInCrLf) {
    m_log.Printf("Connect ok.\n");
    EXPECT_EQ(m_log.GetText(), "12:04:31 - Connect ok.\r\n");
    // The count is 8 for the time, 3 for " - ", 11 for the message and 2 for CR LF, which makes
    // 24.
    EXPECT_EQ(m_log.GetText().size(), 24u);
}

TEST_F(LogTest, FormatsLongAndStringConversions) {
    // 61000 ms moves the clock 1 min 1 s on, so the stamp reads 12:05:32.
    m_platform.Advance(61000);
    m_log.Printf("Locate Message Received from %s, pw %ld, port %ld, name '%s'\n", "127.0.0.2", 1L, 8811L,
                 "Desk");
    EXPECT_EQ(m_log.GetText(),
              "12:05:32 - Locate Message Received from 127.0.0.2, pw 1, port 8811, name 'Desk'\r\n");
}

TEST_F(LogTest, InnerLineFeedsMakeUnstampedLines) {
    m_log.Printf("one\ntwo\nthree\n");
    EXPECT_EQ(m_log.GetText(), "12:04:31 - one\r\ntwo\r\nthree\r\n");
    // One call makes one change, however many lines it writes.
    EXPECT_EQ(m_log.GetChangeCount(), 1);
}

// Two desk windows' connections and the main page's, writing in turn into the one log.
TEST_F(LogTest, PrefixedLogsWriteTheirLinesIntoTheTargetInOrder) {
    // A prefixed log keeps no text of its own. Every line it writes gets the prefix, but only the
    // first line of each call gets the time stamp.
    CLog left(m_log, "[Left] ");
    CLog right(m_log, "[Right] ");
    left.Printf("Connecting to 127.0.0.2\n");
    m_log.Printf("Main page line\n");
    right.Printf("Two lines\nin one call\n");
    left.Printf("No line feed");
    EXPECT_EQ(m_log.GetText(),
              "12:04:31 - [Left] Connecting to 127.0.0.2\r\n"
              "12:04:31 - Main page line\r\n"
              "12:04:31 - [Right] Two lines\r\n[Right] in one call\r\n"
              "12:04:31 - [Left] No line feed");
    EXPECT_EQ(left.GetText(), "");
    // Calls through either prefixed log count on the target log, so three prefixed calls and one
    // direct call make 4.
    EXPECT_EQ(m_log.GetChangeCount(), 4);
}

TEST_F(LogTest, BoundDropsWholeOldestLines) {
    // The index "%03d" replaces the first three body characters, so each line is still 11 + 89 + 2
    // = 102.
    const std::string body(89, 'x');  // 11 + 89 + 2 = 102 characters a line
    for (int i = 0; i < 200; ++i)
        m_log.Printf("%03d%s\n", i, body.substr(3).c_str());
    const std::string text = m_log.GetText();
    EXPECT_LE(text.size(), CLog::LOG_MAX_CHARS);
    // The kept text lies within one line of the bound, so no more lines are dropped than the bound
    // requires.
    EXPECT_GT(text.size(), CLog::LOG_MAX_CHARS - 102) << "only as many lines as needed are dropped";
    EXPECT_EQ(text.size() % 102, 0u) << "the kept text starts at the beginning of a line";
    EXPECT_EQ(text.substr(0, 11), "12:04:31 - ");
    // The last 91 characters are 3 digits, 86 body characters and CR LF.
    EXPECT_EQ(text.substr(text.size() - 91), "199" + body.substr(3) + "\r\n");
    EXPECT_EQ(m_log.GetChangeCount(), 200);
}

TEST_F(LogTest, TextAtExactlyTheBoundIsKept) {
    // 11 for the stamp plus this line plus 2 for CR LF equals the bound exactly, so nothing is
    // dropped.
    const std::string line(CLog::LOG_MAX_CHARS - 11 - 2, 'a');
    m_log.Printf("%s\n", line.c_str());
    EXPECT_EQ(m_log.GetText().size(), CLog::LOG_MAX_CHARS);
    // Adding 14 more characters passes the bound, so the whole older line goes and only the new
    // line remains.
    m_log.Printf("b\n");
    EXPECT_EQ(m_log.GetText(), "12:04:31 - b\r\n");
}

TEST_F(LogTest, LineLongerThanTheBoundEmptiesTheLog) {
    m_log.Printf("older\n");
    const std::string huge(CLog::LOG_MAX_CHARS + 10, 'h');
    // A single line over the bound cannot fit even alone, so the log is left empty. The call still
    // counts as a change.
    m_log.Printf("%s\n", huge.c_str());
    EXPECT_EQ(m_log.GetText(), "");
    EXPECT_EQ(m_log.GetChangeCount(), 2);
    m_log.Printf("after\n");
    EXPECT_EQ(m_log.GetText(), "12:04:31 - after\r\n");
}

TEST_F(LogTest, ChangeCountRisesByOnePerCall) {
    EXPECT_EQ(m_log.GetChangeCount(), 0);
    m_log.Printf("a\n");
    // An empty write still counts as a change.
    m_log.Printf("%s", "");
    m_log.Printf("b\nc\n");
    EXPECT_EQ(m_log.GetChangeCount(), 3);
}

}  // namespace
