#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"

namespace platform {

// The application profile: an INI file read and written with the private-profile rules. Section and key
// names compare without regard to letter case; a missing file, section or key gives the default; a write
// keeps every other line of the file. Reads go to the file each time, as the private-profile calls do.
// A damaged file is read as far as its lines make sense.
class Profile {
  public:
    explicit Profile(std::string path);

    // <config folder>/<baseName>.INI, the config folder being $XDG_CONFIG_HOME or ~/.config.
    static std::string DefaultPath(const std::string& executableBaseName);

    const std::string& Path() const { return m_path; }

    // The leading decimal number of the value (an optional sign, then digits, held to the int range); 0
    // when the value does not start with one; the default when the key is missing or its value is empty.
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;

    // One write, committed at once. Section and key names that could not be read back as written (empty,
    // holding a line break, a ']' in a section or a '=' in a key, a key opening with '[') are refused; line
    // breaks inside a value become spaces, so a value can never add lines of its own to the file.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);

    // Writes gathered and committed together: the file is replaced once, atomically (a temporary file
    // in the same folder, then a rename), so a crash leaves either all of them or none. A commit with a
    // refused name writes nothing; a file that exists but cannot be read is never replaced.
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

    // Test seam: observes (and may stop) each step of every commit's file replace.
    void SetReplaceStepHook(ReplaceStepHook hook) { m_replaceHook = std::move(hook); }

  private:
    std::string m_path;
    ReplaceStepHook m_replaceHook;
};

}  // namespace platform
