#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text of an INI file as lines, read and edited with the private-profile rules: "[name]" opens a
// section, "key=value" is an entry, anything else is kept as it stands. Names compare without regard to
// ASCII letter case and without surrounding blanks; values are trimmed of surrounding blanks when read.
// Only the first section of a name counts, and in it only the first entry of a key. Lines may end in
// CR LF or LF; the text is written back with LF.
class IniDocument {
  public:
    IniDocument() = default;
    explicit IniDocument(std::string_view text);

    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // Replaces the entry's value, or adds the entry at the end of its section (the section at the end
    // of the file), leaving every other line as it was.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    std::string Text() const;

  private:
    size_t FindSection(std::string_view section) const;
    size_t SectionEnd(size_t header) const;

    std::vector<std::string> m_lines;
};

std::string_view TrimBlanks(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
