/*
 * Tests the main dialog's log page through a scripted fixture whose clock is advanced by
 * platform.Advance. Each refresh period, the page copies the log's text into its read-only
 * plain-text edit, but only when the log's change count differs from the one last shown. The Save
 * button runs its file dialog and any message box through the application's dialog runner. This
 * fixture replaces the runner to answer those dialogs without showing them, recording their
 * settings and texts. TearDown restores the default runner before the base fixture tears down.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ScriptedDeskDialogFixture.h"
#include "app/DialogRunner.h"

namespace {

std::string ReadFile(const std::string& path) {
    // The file is read in binary so CR LF pairs compare byte for byte; a missing file gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LogView : public pages_test::ScriptedDeskDialogTest {
  protected:
    void TearDown() override {
        app::SetDialogRunner({});
        ScriptedDeskDialogTest::TearDown();
    }
    QPlainTextEdit& Edit() { return *LogPage().GetEdit(); }
    CLog& Log() { return dialog->GetLog(); }
    // The log as the page shows it: the line ends are the widget's own.
    static QString Shown(std::string text) {
        // The log stores CR LF line ends, as the save test shows, while the edit holds plain line
        // feeds, so the CRs are removed before comparing.
        std::erase(text, '\r');
        return QString::fromLatin1(text);
    }
    // Answers the save dialog with a file name (or cancels it with an empty one) and counts the dialogs.
    void AnswerSaveWith(const QString& path) {
        // The runner's return value stands in for the dialog's exec result. An empty path answers
        // Rejected, like Cancel; message box texts are collected and the box is rejected.
        app::SetDialogRunner([this, path](QDialog& shown) {
            if (auto* files = qobject_cast<QFileDialog*>(&shown)) {
                ++saveDialogs;
                nameFilters = files->nameFilters();
                defaultSuffix = files->defaultSuffix();
                acceptSave = files->acceptMode() == QFileDialog::AcceptSave;
                if (path.isEmpty())
                    return static_cast<int>(QDialog::Rejected);
                files->selectFile(path);
                return static_cast<int>(QDialog::Accepted);
            }
            if (auto* box = qobject_cast<QMessageBox*>(&shown))
                messages << box->text();
            return static_cast<int>(QDialog::Rejected);
        });
    }
    void Save() { Button(LogPage(), CMainPageLog::IDC_SAVE)->click(); }

    int saveDialogs = 0;
    QStringList nameFilters;
    QString defaultSuffix;
    bool acceptSave = false;
    QStringList messages;
};

TEST_F(LogView, ShowsTheLogFromTheStartAndNewLinesWithinASecond) {
    EXPECT_EQ(Edit().toPlainText(), Shown(Log().GetText()));
    EXPECT_TRUE(Edit().isReadOnly());

    Log().Printf("Fresh line %ld\n", 42L);
    // New log lines do not appear until the next refresh period has passed.
    EXPECT_FALSE(Edit().toPlainText().contains(QStringLiteral("Fresh line 42")));
    platform.Advance(CMainPageLog::REFRESH_PERIOD_MS);
    EXPECT_TRUE(Edit().toPlainText().contains(QStringLiteral("Fresh line 42")));
    EXPECT_EQ(Edit().toPlainText(), Shown(Log().GetText()));
    // The page records which change count it shows, which is how it tells an unchanged log from a
    // changed one.
    EXPECT_EQ(LogPage().GetShownChangeCount(), Log().GetChangeCount());
}

TEST_F(LogView, KeepsUpWhileAnotherPageIsShown) {
    ASSERT_EQ(dialog->GetCurrentPage(), PAGE_SELECT_DESK);
    Log().Printf("While away\n");
    platform.Advance(CMainPageLog::REFRESH_PERIOD_MS);
    EXPECT_TRUE(Edit().toPlainText().contains(QStringLiteral("While away")));
}

TEST_F(LogView, AnUnchangedLogLeavesTheUsersSelectionAlone) {
    Log().Printf("First line to select\n");
    Log().Printf("Second line\n");
    platform.Advance(CMainPageLog::REFRESH_PERIOD_MS);
    dialog->ShowPage(PAGE_LOG, false);

    int replaced = 0;
    // Counting textChanged shows whether a refresh rewrote the edit.
    QObject::connect(&Edit(), &QPlainTextEdit::textChanged, [&replaced] { ++replaced; });
    QTextCursor cursor(Edit().document());
    // The selection runs from character 11 to 21 inside the first line.
    cursor.setPosition(11);
    cursor.setPosition(21, QTextCursor::KeepAnchor);
    Edit().setTextCursor(cursor);
    const QString selected = Edit().textCursor().selectedText();
    ASSERT_FALSE(selected.isEmpty());

    // Five periods with no new log lines cause no rewrite, so the selection survives.
    platform.Advance(5 * CMainPageLog::REFRESH_PERIOD_MS);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(Edit().textCursor().selectedText(), selected);

    Log().Printf("Third line\n");
    platform.Advance(CMainPageLog::REFRESH_PERIOD_MS);
    // A single new line causes exactly one rewrite.
    EXPECT_EQ(replaced, 1);
    EXPECT_TRUE(Edit().toPlainText().endsWith(QStringLiteral("Third line\n")));
}

TEST_F(LogView, ScrollsToTheNewestLine) {
    dialog->ShowPage(PAGE_LOG, false);
    // 200 lines make the edit scroll, so a maximum of zero cannot pass by accident.
    for (long line = 0; line < 200; ++line)
        Log().Printf("Line number %ld of a long log\n", line);
    platform.Advance(CMainPageLog::REFRESH_PERIOD_MS);
    const QScrollBar* scroll = Edit().verticalScrollBar();
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());
}

TEST_F(LogView, BackReturnsToThePageShownBefore) {
    // Each page shown before the log page is where Back returns.
    for (const int32_t from : {PAGE_SELECT_DESK, PAGE_CONNECTED, PAGE_ABOUT}) {
        dialog->ShowPage(from, false);
        dialog->ShowPage(PAGE_LOG, false);
        Button(LogPage(), CMainPageLog::IDC_BACK)->click();
        EXPECT_EQ(dialog->GetCurrentPage(), from);
    }
}

TEST_F(LogView, SaveWritesTheLogsBytesExactly) {
    // \xE9 is one Latin-1 byte; the file must hold it unchanged, and Shown reads it back as
    // Latin-1.
    Log().Printf("Caf\xE9 at the desk\n");
    Log().Printf("two\nlines\n");
    const std::string path = folder.File("saved.txt");
    AnswerSaveWith(QString::fromStdString(path));

    Save();

    ASSERT_EQ(saveDialogs, 1);
    EXPECT_TRUE(acceptSave);
    EXPECT_EQ(nameFilters,
              (QStringList{QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")}));
    EXPECT_EQ(defaultSuffix, QStringLiteral("txt"));
    const std::string saved = ReadFile(path);
    EXPECT_EQ(saved, Log().GetText());
    EXPECT_NE(saved.find("Caf\xE9 at the desk\r\n"), std::string::npos);
    EXPECT_NE(saved.find("two\r\nlines\r\n"), std::string::npos);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LogView, SaveReplacesAnExistingFileAndAddsTheDefaultSuffix) {
    // The old file is far longer than the log, so equal contents also show that it was truncated.
    std::ofstream(folder.File("old.txt")) << std::string(100000, 'x');
    // The name has no suffix; the dialog's default suffix adds .txt, so the bare name is never
    // created.
    AnswerSaveWith(QString::fromStdString(folder.File("old")));
    Save();
    EXPECT_EQ(ReadFile(folder.File("old.txt")), Log().GetText());
    EXPECT_FALSE(std::filesystem::exists(folder.File("old")));
}

TEST_F(LogView, CancellingTheSaveDialogWritesNothing) {
    // The sorted listing makes the before and after comparison independent of directory iteration
    // order.
    auto listing = [this] {
        std::vector<std::filesystem::path> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
            names.push_back(entry.path());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = listing();
    AnswerSaveWith(QString());
    Save();
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_EQ(listing(), before);
}

TEST_F(LogView, AFailedSaveIsReportedAndKeepsNothingHalfWritten) {
    // The parent folder does not exist, so the write fails; the message must name the path and no
    // file may remain.
    const std::string path = folder.File("missing-folder/saved.txt");
    AnswerSaveWith(QString::fromStdString(path));
    Save();
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QString::fromStdString(path)));
}

}  // namespace
