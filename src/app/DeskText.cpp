/*
 * Converts desk text between Windows-1252 bytes and QString, one byte per character in each
 * direction.
 */
#include "app/DeskText.h"

#include "platform/CodePage1252.h"

namespace app {

QString FromDeskText(const std::string& text) {
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (const char c : text) {
        const char32_t codePoint = platform::UnicodeFromCp1252(static_cast<uint8_t>(c));
        result.append(QChar(static_cast<char16_t>(codePoint)));
    }
    return result;
}

std::string ToDeskText(const QString& text) {
    std::string result;
    result.reserve(static_cast<size_t>(text.size()));
    // toUcs4 yields whole code points, so a character outside the basic plane becomes a single '?'
    // byte rather than two.
    for (const char32_t codePoint : text.toUcs4())
        result.push_back(static_cast<char>(platform::Cp1252OrQuestionMark(codePoint)));
    return result;
}

}  // namespace app
