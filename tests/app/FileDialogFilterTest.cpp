#include <gtest/gtest.h>

#include "app/FileDialogFilter.h"

namespace {

TEST(FileDialogFilter, TurnsTheSystemsSpellingIntoNameFilters) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", {"Text Files (*.txt)", "All Files (*.*)"}},
        // Descriptions without their patterns get them; several patterns are separated by blanks.
        {"Logs|*.log;*.txt||", {"Logs (*.log *.txt)"}},
        // Without the closing bars, and with a dangling description.
        {"Text Files (*.txt)|*.txt", {"Text Files (*.txt)"}},
        {"Text Files (*.txt)|*.txt|Orphan", {"Text Files (*.txt)"}},
        // Nothing after the first empty description counts.
        {"A|*.a||B|*.b||", {"A (*.a)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::NameFiltersFromWindowsFilter(QString::fromLatin1(c.filter)), c.expected) << c.filter;
}

}  // namespace
