/*
 * Gives each test a profile file, OrvanTest.INI, in a new folder under the system temporary
 * directory, and deletes the folder with its contents when the object is destroyed. Get exposes
 * the profile to the code under test, and Text reads the file back byte for byte. WritePlacement
 * writes only the placement entries it is given, so a test can leave any of them out.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Profile.h"

namespace fake {

// A profile in a folder of its own, removed afterwards.
class TempProfile {
  public:
    TempProfile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvan-layout-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in the buffer in place, which is why the string's own data
        // is passed. A failure is only recorded, and the constructor carries on.
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot make a temporary folder";
        m_folder = pattern;
        m_profile = std::make_unique<platform::Profile>((m_folder / "OrvanTest.INI").string());
    }
    ~TempProfile() {
        // The error_code overload keeps remove_all from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    platform::Profile& Get() { return *m_profile; }
    bool Exists() const { return std::filesystem::exists(m_profile->Path()); }
    std::string Text() const {
        std::ifstream in(m_profile->Path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WritePlacement(const std::string& name, const char* left, const char* top, const char* right,
                        const char* bottom) {
        auto write = [&](const char* suffix, const char* value) {
            if (value != nullptr)
                m_profile->WriteString("XLMData", "XLMDLG_" + name + suffix, value);
        };
        write("_Left", left);
        write("_Top", top);
        write("_Right", right);
        write("_Bottom", bottom);
    }

  private:
    std::filesystem::path m_folder;
    std::unique_ptr<platform::Profile> m_profile;
};

}  // namespace fake
