/*
 * Checks the conversion between desk text bytes and QString in both directions, using the pairs
 * listed below. Bytes with no character survive a round trip, and characters the desk text cannot
 * hold become question marks.
 */
#include "app/DeskText.h"

#include <gtest/gtest.h>

namespace {

TEST(DeskText, ConvertsTheCodePageBothWays) {
    struct Case {
        std::string bytes;
        QString text;
    };
    const Case cases[] = {
        {"Desk 1", QStringLiteral("Desk 1")},
        {"\x80 5", QString::fromUtf16(u"\u20AC 5")},
        {"Stage \xE9", QString::fromUtf16(u"Stage \u00E9")},
        {"\x93quoted\x94", QString::fromUtf16(u"\u201Cquoted\u201D")},
        {"", QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::FromDeskText(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(app::ToDeskText(c.text), c.bytes) << c.bytes;
    }
}

TEST(DeskText, UndefinedBytesSurviveARoundTrip) {
    const std::string bytes("\x81\x8D\x8F\x90\x9D", 5);
    EXPECT_EQ(app::ToDeskText(app::FromDeskText(bytes)), bytes);
}

TEST(DeskText, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    // The emoji is two UTF-16 code units, yet it becomes one question mark, so replacement counts
    // characters rather than code units.
    EXPECT_EQ(app::ToDeskText(QString::fromUtf16(u"A\u4E00B\U0001F600C")), "A?B?C");
}

}  // namespace
