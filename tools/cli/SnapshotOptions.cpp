/*
 * Parses the arguments of the snapshot subcommand into SnapshotOptions and reports the first
 * problem as an error string. Each argument is either --help, which returns at once, a bare word
 * naming the desk, or a known option whose value is inline or the next argument. Small helpers
 * validate the numbers, sizes, points and the desk. Checks that depend on several options run
 * after the loop: desk and --out required, the vovuvoz-uzezir default size, taps inside the
 * display. The password is converted from UTF-8 to Windows-1252 with the decoder defined here.
 */
#include "SnapshotOptions.h"

#include <charconv>

#include "platform/CodePage1252.h"

namespace {

constexpr uint32_t kMaxFrames = 1000000;
// 86400000 ms is 24 hours. It caps --timeout.
constexpr uint32_t kMaxTimeoutMs = 86400000;
// 600000 ms is ten minutes. It caps --settle-ms.
constexpr uint32_t kMaxSettleMs = 600000;

// The leading-digit test rejects empty text, signs and spaces. The 12-digit cap keeps values below
// 10^12, so from_chars into uint64 cannot overflow. The end test rejects trailing text, so "1e3"
// fails.
bool ParseUnsigned(const std::string& text, uint64_t low, uint64_t high, uint64_t& value) {
    if (text.empty() || text.size() > 12 || text[0] < '0' || text[0] > '9')
        return false;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return status == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// from_chars accepts a leading '-' but not '+'. A value outside int32 gives result_out_of_range
// and fails.
bool ParseSigned(const std::string& text, int32_t& value) {
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && status == std::errc() && end == text.data() + text.size();
}

// Seconds with up to three decimals ("2", "0.5", "1.250"), as milliseconds.
bool ParseSeconds(const std::string& text, uint32_t& milliseconds) {
    // "1.25" splits into whole "1" and fraction "25". The fraction is padded to "250", giving 1250
    // ms. ".5" fails because the whole part is empty, and "0" fails because the total is 0.
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (point != std::string::npos && (fraction.empty() || fraction.size() > 3))
        return false;
    uint64_t seconds = 0;
    uint64_t thousandths = 0;
    if (!ParseUnsigned(whole, 0, kMaxTimeoutMs / 1000, seconds))
        return false;
    if (!fraction.empty()) {
        fraction.resize(3, '0');
        if (!ParseUnsigned(fraction, 0, 999, thousandths))
            return false;
    }
    const uint64_t total = seconds * 1000 + thousandths;
    if (total == 0 || total > kMaxTimeoutMs)
        return false;
    milliseconds = static_cast<uint32_t>(total);
    return true;
}

// "W" and "H" in "WxH", each 1 to the largest side.
bool ParseSize(const std::string& text, int32_t& width, int32_t& height) {
    // Only a lowercase 'x' separates the sides. "640x480" gives 640 and 480; "0x10" fails because
    // width 0 is below 1.
    const size_t cross = text.find('x');
    if (cross == std::string::npos)
        return false;
    uint64_t w = 0, h = 0;
    if (!ParseUnsigned(text.substr(0, cross), 1, SnapshotOptions::kMaxSide, w) ||
        !ParseUnsigned(text.substr(cross + 1), 1, SnapshotOptions::kMaxSide, h))
        return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

// Splits at the first comma, so "1,2,3" fails on the trailing ",3". Negative points parse here and
// are rejected later against the display size.
bool ParsePoint(const std::string& text, int32_t& x, int32_t& y) {
    const size_t comma = text.find(',');
    return comma != std::string::npos && ParseSigned(text.substr(0, comma), x) &&
           ParseSigned(text.substr(comma + 1), y);
}

// HOST or HOST:PORT. IPv4 only, so a second colon is an error rather than part of an address.
bool ParseDesk(const std::string& text, std::string& host, uint16_t& port) {
    // The host is everything before the first colon, so ":8811" fails for an empty host. Port 0 is
    // out of range. Without a colon the port keeps its default.
    const size_t colon = text.find(':');
    host = text.substr(0, colon);
    if (host.empty() || host[0] == '-')
        return false;
    if (colon == std::string::npos)
        return true;
    uint64_t value = 0;
    if (!ParseUnsigned(text.substr(colon + 1), 1, 65535, value))
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

std::vector<char32_t> DecodeUtf8(const std::string& utf8) {
    std::vector<char32_t> characters;
    // The lead byte gives the length and its payload bits, and each continuation byte adds 6 more.
    // For C3 A9, c goes 0x03, then (0x03<<6)|0x29 = 0xE9.
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        int length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
        }
        // A lone continuation byte, or a lead of F8 or above, leaves length 0 and so fails here.
        bool good = length > 0 && i + static_cast<size_t>(length) <= utf8.size();
        for (int k = 1; good && k < length; ++k) {
            const auto next = static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]);
            good = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the last character are not text.
        static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        good = good && c >= kSmallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        // Only one byte is skipped on failure, so each bad byte becomes its own U+FFFD. For
        // example, overlong C0 80 decodes to 0 (below 0x80) and yields two replacements.
        if (!good) {
            characters.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        characters.push_back(c);
        i += static_cast<size_t>(length);
    }
    return characters;
}

std::string Cp1252FromUtf8(const std::string& utf8) {
    std::string bytes;
    for (const char32_t c : DecodeUtf8(utf8))
        bytes += static_cast<char>(platform::Cp1252OrQuestionMark(c));
    return bytes;
}

// Repeating an option makes the last value win, except --tap and --type, which add steps in order.
ParsedSnapshotOptions ParseSnapshotOptions(const std::vector<std::string>& arguments) {
    ParsedSnapshotOptions result;
    SnapshotOptions& options = result.options;
    bool sizeGiven = false;
    bool deskGiven = false;
    // Stores the message and returns a copy of the result. Every error is returned through it, so
    // parsing stops at the first one.
    const auto fail = [&result](std::string error) {
        result.error = std::move(error);
        return result;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::string value;
        bool inlineValue = false;
        // Splits only arguments starting with "--", and at the first '=': "--out=a=b.png" gives
        // the value "a=b.png". "--out=" gives an empty value.
        if (const size_t equals = option.find('=');
            option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
            inlineValue = true;
        }
        // The next argument is taken even if it starts with '-': "--out --size" makes "--size" the
        // file name.
        const auto takeValue = [&]() {
            if (inlineValue)
                return true;
            if (i + 1 >= arguments.size())
                return false;
            value = arguments[++i];
            return true;
        };

        // Later arguments are not looked at; any earlier error has already returned.
        if (option == "--help" || option == "-h") {
            options.help = true;
            return result;
        }
        // Any argument not starting with '-' is the desk, so a second bare word is an error.
        if (option.rfind("-", 0) != 0) {
            if (deskGiven)
                return fail("one desk only: '" + option + "'");
            if (!ParseDesk(option, options.host, options.port))
                return fail("the desk is HOST or HOST:PORT (port 1 to 65535), not '" + option + "'");
            deskGiven = true;
            continue;
        }
        // Every listed name has its branch below, so the known and needs-a-value checks cover all
        // options in one place.
        static const char* const kWithValue[] = {"--out",       "--mode",    "--password", "--size",
                                                 "--frames",    "--timeout", "--tap",      "--type",
                                                 "--settle-ms", "--log"};
        bool known = false;
        for (const char* name : kWithValue)
            known = known || option == name;
        if (!known)
            return fail("unknown option '" + arguments[i] + "'");
        if (!takeValue())
            return fail(option + " needs a value");

        uint64_t number = 0;
        if (option == "--out") {
            if (value.empty())
                return fail("--out needs a file name");
            options.outFile = value;
        } else if (option == "--mode") {
            if (value != "monitor" && value != "vovuvoz-uzezir")
                return fail("--mode is monitor or vovuvoz-uzezir, not '" + value + "'");
            options.vovuvozUzezir = value == "vovuvoz-uzezir";
        } else if (option == "--password") {
            options.password = Cp1252FromUtf8(value);
        } else if (option == "--size") {
            if (!ParseSize(value, options.width, options.height))
                return fail("--size is WIDTHxHEIGHT, each 1 to " + std::to_string(SnapshotOptions::kMaxSide) +
                            ", not '" + value + "'");
            // Records an explicit size, so the vovuvoz-uzezir default below never replaces it,
            // whatever order --size and --mode came in.
            sizeGiven = true;
        } else if (option == "--frames") {
            if (!ParseUnsigned(value, 1, kMaxFrames, number))
                return fail("--frames needs a number from 1 to " + std::to_string(kMaxFrames));
            options.frames = static_cast<uint32_t>(number);
        } else if (option == "--timeout") {
            if (!ParseSeconds(value, options.timeoutMs))
                return fail("--timeout needs seconds above 0 (up to three decimals), not '" + value + "'");
        } else if (option == "--settle-ms") {
            if (!ParseUnsigned(value, 0, kMaxSettleMs, number))
                return fail("--settle-ms needs milliseconds from 0 to " + std::to_string(kMaxSettleMs));
            options.settleMs = static_cast<uint32_t>(number);
        } else if (option == "--tap") {
            SnapshotStep step;
            if (!ParsePoint(value, step.x, step.y))
                return fail("--tap is X,Y, not '" + value + "'");
            options.steps.push_back(step);
        } else if (option == "--type") {
            // A Type step keeps the raw UTF-8 text; its x and y are unused.
            options.steps.push_back({SnapshotStep::Kind::Type, 0, 0, value});
        } else if (option == "--log") {
            if (value.empty())
                return fail("--log needs a file name");
            options.logFile = value;
        }
    }
    if (!deskGiven)
        return fail("which desk? Give HOST or HOST:PORT");
    if (options.outFile.empty())
        return fail("--out FILE.png is required");
    // Applied after the loop, so the default size depends on the final mode alone.
    if (!sizeGiven && options.vovuvozUzezir) {
        options.width = 480;
        options.height = 320;
    }
    // Runs after the size is settled. For example, --tap 500,400 fits 1024x768 but fails with
    // --mode vovuvoz-uzezir, because 500 is not below 480.
    for (const SnapshotStep& step : options.steps) {
        if (step.kind == SnapshotStep::Kind::Tap &&
            (step.x < 0 || step.y < 0 || step.x >= options.width || step.y >= options.height))
            return fail("--tap " + std::to_string(step.x) + "," + std::to_string(step.y) +
                        " lies outside the " + std::to_string(options.width) + "x" +
                        std::to_string(options.height) + " display");
    }
    return result;
}
