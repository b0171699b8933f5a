// The numbers in the display's log lines read as the 32-bit long they were written for, so a log reads
// the same whatever the width of long on the machine that wrote it.
#include <gtest/gtest.h>

#include <string>

#include "DisplayTestSupport.h"

namespace {

using display_test::DisplayFixture;

// One packet the desk sends and a line the log must contain after it.
struct LogCase {
    const char* name;
    std::string packet;
    const char* line;
};

// Header shared by the bitmap and font uploads: a leading zero, then id, byte count and flags.
desk::PacketWriter Upload(const char (&type)[5], uint32_t id, uint32_t count, uint32_t flags) {
    desk::PacketWriter p(type);
    p.U32(0).U32(id).U32(count).U32(flags);
    return p;
}

class LogNumbers : public DisplayFixture {};

TEST_F(LogNumbers, ThirtyTwoBitValuesPrintAsASignedThirtyTwoBitLong) {
    desk::GfxWriter missingImage, missingFont;
    missingImage.Tile(0xFFFFFFFFu, 0, 0, 0, 0, 1, 1);
    missingFont.FontText(0x80000000u, 1, 0, 0, 10, 10, 0, 0, "a");
    // Puts the commands in a frame of their own with a stop and returns the Gfx packet bytes, so
    // the missing-object lines come from a real frame.
    auto frame = [](const desk::GfxWriter& commands) {
        desk::GfxWriter batch;
        batch.Begin().RawBytes(commands.Bytes()).End().Stop();
        return Gfx(batch).Bytes();
    };
    // Values sit at 32-bit edges: 0xFFFFFFFF prints -1, 0xFFFFFFFE -2, 0xFFFFFFF0 -16, 0x80000000
    // -2147483648, 0x80000001 -2147483647, and 0x7FFFFFFF stays 2147483647.
    const LogCase cases[] = {
        {"create image",
         desk::PacketWriter("ImgC")
             .U32(0)
             .U32(0xFFFFFFFFu)
             .U32(0x80000000u)
             .U32(2)
             .U32(3)
             .U32(0xFFFFFFFEu)
             .Bytes(),
         "Create Image -1, type -2147483648, width 2, height 3, flags -2.\r\n"},
        {"upload image",
         desk::PacketWriter("ImgU")
             .U32(0)
             .U32(0xFFFFFFFFu)
             .U32(0xFFFFFFFFu)
             .U32(1)
             .U32(1)
             .U32(0x7FFFFFFFu)
             .Bytes(),
         "Upload Image -1, -1 bytes, width 1, height 1, flags 2147483647.\r\n"},
        {"upload bitmap", Upload("BmpU", 0xFFFFFFFFu, 0xFFFFFFF0u, 0xFFFFFFFFu).Bytes(),
         "Upload Image BMP -1, -16 bytes, flags -1.\r\n"},
        {"upload font", Upload("FntU", 0xFFFFFFFEu, 0x80000001u, 1).Bytes(),
         "Upload Font -2, -2147483647 bytes, flags 1.\r\n"},
        {"ping reply", desk::PacketWriter("DPng").U32(0xFFFFFFFFu).U32(0x80000000u).Bytes(),
         "NETWORKREMOTE_DISPLAYPING_MESSAGETYPE -1, -2147483648\r\n"},
        {"missing image", frame(missingImage), "Image Not Found -1\r\n"},
        {"missing font", frame(missingFont), "Font Not Found -2147483648\r\n"},
    };
    ConnectToDisplay();
    for (const LogCase& c : cases) {
        DeskSends(c.packet);
        // The whole log is searched, so earlier cases' lines stay in it and the order of cases
        // does not matter.
        EXPECT_NE(LogText().find(c.line), std::string::npos) << c.name << "\n" << LogText();
    }
}

}  // namespace
