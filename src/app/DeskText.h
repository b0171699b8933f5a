#pragma once
#include <QList>
#include <QString>
#include <string>

namespace app {

// Desk names and addresses are 8-bit texts in the Windows-1252 code page, on the wire and in the
// profile. These convert them for the widgets only; the texts themselves are never re-encoded.
QString FromDeskText(const std::string& text);
// Characters outside the code page become '?'.
std::string ToDeskText(const QString& text);

}  // namespace app
