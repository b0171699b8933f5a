#pragma once
#include <string>

class CRemoteListenerDesk;

// How orvan-remote prints a desk. Names are Windows-1252 text as the desk sends them; both forms are
// UTF-8.

// NAME<TAB>ADDRESS:PORT<TAB>password yes|no, with an event word and a tab in front when one is given.
std::string DeskLine(const CRemoteListenerDesk& desk, const char* event = nullptr);
// One JSON object; the "event" member comes first when an event is given.
std::string DeskJson(const CRemoteListenerDesk& desk, const char* event = nullptr);

// The UTF-8 form of Windows-1252 text.
std::string Utf8FromCp1252(const std::string& text);
// A JSON string literal, quotes included, of UTF-8 text.
std::string JsonString(const std::string& utf8);
