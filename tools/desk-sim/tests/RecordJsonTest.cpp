/*
 * Tests the recording path for monitor messages. JsonString quotes raw bytes as a JSON string.
 * RecordLine builds one flat JSON object per message from a connection number, a time in
 * milliseconds, the message type and its decoded fields. RecordFile appends those lines to a file.
 * Every case pins the exact output text, so any change to key order, escaping or the extra keys
 * for odd messages must be matched here.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "RecordFile.h"
#include "RecordJson.h"

namespace {

using namespace desksim;

TEST(JsonString, EscapesWhatJsonForbidsAndSpellsOutEveryNonAsciiCharacter) {
    struct Case {
        std::string bytes;
        std::string json;
    };
    const Case cases[] = {
        {"Desk 1", "\"Desk 1\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\show", "\"C:\\\\show\""},
        {"a\nb\tc\rd\be\ff", "\"a\\nb\\tc\\rd\\be\\ff\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("nul\0in", 6), "\"nul\\u0000in\""},
        {"\x80 \x81 \x9f", "\"\\u20ac \\u0081 \\u0178\""},  // Windows-1252: euro, undefined, Y diaeresis
        {"caf\xe9 \xa0\xff", "\"caf\\u00e9 \\u00a0\\u00ff\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonString(c.bytes), c.json);
    }
}

// Builds a known, complete, version-1 message of length 16. In the cases below, these defaults add
// no version, unknown or truncated key, so only what a test changes afterwards shows up as an
// extra key.
MonitorMessage Message(std::string type, std::vector<DecodedField> fields) {
    MonitorMessage message;
    message.type = std::move(type);
    message.version = 1;
    message.length = 16;
    message.known = true;
    message.complete = true;
    message.fields = std::move(fields);
    return message;
}

TEST(RecordLine, HoldsConnectionTimeTypeAndFieldsInLayoutOrder) {
    // Fields come out in the order given. Numeric fields are written as numbers, and fields whose
    // second member is true are written as escaped strings.
    const MonitorMessage conn = Message(
        "Conn", {{"display", false, 0, ""}, {"width", false, 1024, ""}, {"password", true, 0, "p\"w"}});
    EXPECT_EQ(RecordLine(3, 1500, conn),
              "{\"conn\":3,\"ms\":1500,\"type\":\"Conn\",\"length\":16,\"display\":0,\"width\":1024,"
              "\"password\":\"p\\\"w\"}");

    const MonitorMessage touch =
        Message("DTch", {{"display", false, 0, ""}, {"action", false, 2, ""}, {"x", false, -4, ""}});
    // An action of 2 gains "action_name":"move" right after it, and the fourth argument is
    // appended verbatim before the closing brace.
    EXPECT_EQ(RecordLine(1, 0, touch, ",\"seen\":true"),
              "{\"conn\":1,\"ms\":0,\"type\":\"DTch\",\"length\":16,\"display\":0,\"action\":2,"
              "\"action_name\":\"move\",\"x\":-4,\"seen\":true}");
}

TEST(RecordLine, MarksOddMessages) {
    // The type holds a quote and a control byte, so it is escaped like any other value. Version 7
    // is printed, known=false adds "unknown":true, and extraBytes adds extra_bytes.
    MonitorMessage odd = Message(std::string("D\"\x01g", 4), {});
    odd.known = false;
    odd.version = 7;
    odd.extraBytes = 5;
    EXPECT_EQ(RecordLine(1, 2, odd),
              "{\"conn\":1,\"ms\":2,\"type\":\"D\\\"\\u0001g\",\"version\":7,\"length\":16,\"unknown\":true,"
              "\"extra_bytes\":5}");
    MonitorMessage cut = Message("DPng", {{"display", false, 0, ""}});
    cut.complete = false;
    EXPECT_NE(RecordLine(1, 2, cut).find(",\"truncated\":true}"), std::string::npos);
}

TEST(RecordFile, EachLineIsOnDiskAsSoonAsItIsWritten) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("desk-sim-record-" + std::to_string(::getpid()) + ".jsonl");
    {
        RecordFile file;
        std::string error;
        ASSERT_TRUE(file.Open(path.string(), error)) << error;
        file.WriteLine("{\"a\":1}");
        // The file is read while the RecordFile is still open, so the first line must already be
        // on disk rather than waiting in a buffer.
        std::ifstream reader(path);
        std::string line;
        ASSERT_TRUE(std::getline(reader, line));
        EXPECT_EQ(line, "{\"a\":1}");
        file.WriteLine("{\"b\":2}");
    }
    std::ifstream reader(path);
    std::string all((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    // Each line written ends in a newline, including the last.
    EXPECT_EQ(all, "{\"a\":1}\n{\"b\":2}\n");
    std::filesystem::remove(path);

    RecordFile nowhere;
    std::string error;
    // A path in a missing directory fails to open, fills the error and leaves the file closed.
    EXPECT_FALSE(nowhere.Open("/nonexistent-dir/x.jsonl", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(nowhere.IsOpen());
}

}  // namespace
