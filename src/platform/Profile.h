#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The application profile: an INI file read and written with the private-profile rules. Section and key
// names compare without regard to letter case; a missing file, section or key gives the default; a write
// keeps every other line of the file. Reads go to the file each time, as the private-profile calls do.
class Profile {
public:
    explicit Profile(std::string path);

    // <config folder>/<baseName>.INI, the config folder being $XDG_CONFIG_HOME or ~/.config.
    static std::string DefaultPath(const std::string& executableBaseName);

    const std::string& Path() const { return m_path; }

    // The leading decimal number of the value (an optional sign, then digits); 0 when the value does
    // not start with one; the default when the key is missing.
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;

    // One write, committed at once.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);

    // Writes gathered and committed together: the file is replaced once, atomically (a temporary file
    // in the same folder, then a rename), so a crash leaves either all of them or none.
    class Batch {
    public:
        explicit Batch(Profile& profile) : m_profile(profile) {}
        void WriteString(const std::string& section, const std::string& key, const std::string& value) {
            m_writes.push_back({section, key, value});
        }
        bool Commit();

    private:
        struct Write {
            std::string section, key, value;
        };
        Profile& m_profile;
        std::vector<Write> m_writes;
    };
    Batch BeginBatch() { return Batch(*this); }

private:
    std::string m_path;
};

}  // namespace platform
