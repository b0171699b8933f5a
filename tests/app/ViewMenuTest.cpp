/*
 * Tests the view menu: its items and check states, how its choices reach the "View" section of a
 * profile file and come back in a later menu, which changes are announced by signal, and the
 * picture and key actions. Each test builds a fresh menu over a profile file in its own temporary
 * folder, and tests that need storage first hand that profile to UseProfile. The save tests answer
 * every dialog through a runner set with SetDialogRunner instead of showing it. Pixel checks
 * compare against one generated picture, so any scaling, shift or loss is caught.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QWidget>
#include <filesystem>
#include <vector>

#include "TemporaryFolder.h"
#include "app/DialogRunner.h"
#include "app/ViewMenu.h"
#include "platform/Profile.h"

namespace {

using app::ViewMenu;
using app::ViewSettings;

// A picture whose every pixel differs from its neighbours, so any scaling, shift or loss shows.
QImage KnownPicture() {
    // Odd sizes, so a halving or transposition cannot match. Red x*19 reaches at most 12*19 = 228
    // and green y*36 at most 6*36 = 216, so neither leaves a byte; blue is wrapped by % 256.
    QImage picture(13, 7, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 19, y * 36, (x * 7 + y * 11) % 256));
    }
    return picture;
}

class ViewMenuTest : public ::testing::Test {
  protected:
    // Puts back an empty runner after each test, so a runner lambda that captured one test's
    // locals by reference is not kept once they are gone.
    void TearDown() override { app::SetDialogRunner({}); }

    // Separators are skipped, so the list holds only item texts, in menu order.
    std::vector<QString> ItemTexts() const {
        std::vector<QString> texts;
        for (QAction* action : menu.Menu()->actions()) {
            if (!action->isSeparator())
                texts.push_back(action->text());
        }
        return texts;
    }
    std::string Stored(const char* key) const { return profile.GetString("View", key, "<none>"); }
    // Triggering a checkable action also flips its check state, just as picking it from the menu
    // does.
    void Choose(const char* text) { menu.Item(QString::fromLatin1(text))->trigger(); }

    // Members are built in declaration order: the profile needs the folder's path and the menu
    // needs its owner, so these lines must keep this order.
    testing_support::TemporaryFolder folder;
    platform::Profile profile{folder.File("orvan-remote-monitor.INI")};
    QWidget owner;
    // Built without a profile; only tests that call UseProfile read or write the file.
    ViewMenu menu{&owner};
};

TEST_F(ViewMenuTest, OffersExactlyItsItemsWithActualPixelsChosen) {
    EXPECT_EQ(ItemTexts(), (std::vector<QString>{"Actual Pixels", "Fit to Window", "Full Screen",
                                                 "Reconnect Automatically", "View Only", "Save Picture...",
                                                 "Copy Picture", "Send F8"}));
    EXPECT_TRUE(menu.Item("Actual Pixels")->isChecked());
    EXPECT_FALSE(menu.Item("Fit to Window")->isChecked());
    for (const char* item : {"Full Screen", "Reconnect Automatically", "View Only"}) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(menu.Item(item)->isCheckable());
        EXPECT_FALSE(menu.Item(item)->isChecked());
    }
    // A fresh menu reports the default settings: actual pixels and every switch off.
    EXPECT_EQ(menu.Settings(), ViewSettings{});
    // The two scale items are a choice of one.
    Choose("Fit to Window");
    EXPECT_FALSE(menu.Item("Actual Pixels")->isChecked());
    Choose("Actual Pixels");
    EXPECT_FALSE(menu.Item("Fit to Window")->isChecked());
}

TEST_F(ViewMenuTest, ChoicesAreWrittenToTheProfileAndComeBackNextTime) {
    menu.UseProfile(&profile);
    std::vector<ScaleMode> scales;
    std::vector<bool> fullScreens;
    QObject::connect(&menu, &ViewMenu::ScaleModeChanged, [&](ScaleMode mode) { scales.push_back(mode); });
    QObject::connect(&menu, &ViewMenu::FullScreenChanged, [&](bool on) { fullScreens.push_back(on); });
    // UseProfile on an empty file writes nothing back.
    EXPECT_EQ(Stored("Scale"), "<none>");

    Choose("Fit to Window");
    Choose("Full Screen");
    EXPECT_EQ(Stored("Scale"), "Fit");
    EXPECT_EQ(Stored("FullScreen"), "1");
    EXPECT_EQ(scales, std::vector<ScaleMode>{ScaleMode::FitToWindow});
    EXPECT_EQ(fullScreens, std::vector<bool>{true});

    // A second menu on the same profile picks the stored choices up when UseProfile is called.
    QWidget nextOwner;
    ViewMenu next(&nextOwner);
    next.UseProfile(&profile);
    EXPECT_EQ(next.Settings(), (ViewSettings{ScaleMode::FitToWindow, true}));
    EXPECT_TRUE(next.Item("Fit to Window")->isChecked());

    // These act on the first menu, not on next; turning both choices back writes the defaults,
    // which LoadViewSettings then reads straight from the file.
    Choose("Actual Pixels");
    Choose("Full Screen");
    EXPECT_EQ(app::LoadViewSettings(profile), ViewSettings{});
}

// Each on/off item keeps its own key and says its own change, and nothing else's.
TEST_F(ViewMenuTest, EachSwitchIsStoredUnderItsKeyAndAnnouncedAlone) {
    menu.UseProfile(&profile);
    std::vector<std::string> heard;
    // A slot lambda may take fewer arguments than its signal, so this one ignores the new mode.
    QObject::connect(&menu, &ViewMenu::ScaleModeChanged, [&] { heard.push_back("scale"); });
    QObject::connect(&menu, &ViewMenu::FullScreenChanged,
                     [&](bool on) { heard.push_back(std::string("full screen ") + (on ? "on" : "off")); });
    QObject::connect(&menu, &ViewMenu::ReconnectChanged,
                     [&](bool on) { heard.push_back(std::string("reconnect ") + (on ? "on" : "off")); });
    QObject::connect(&menu, &ViewMenu::ViewOnlyChanged,
                     [&](bool on) { heard.push_back(std::string("view only ") + (on ? "on" : "off")); });
    // One row per switch: its menu text, its profile key, the word used in heard, and a pointer to
    // the settings field it sets.
    struct Case {
        const char* item;
        const char* key;
        const char* signal;
        bool ViewSettings::*field;
    };
    for (const Case c : {Case{"Full Screen", "FullScreen", "full screen", &ViewSettings::fullScreen},
                         Case{"Reconnect Automatically", "Reconnect", "reconnect", &ViewSettings::reconnect},
                         Case{"View Only", "ViewOnly", "view only", &ViewSettings::viewOnly}}) {
        SCOPED_TRACE(c.item);
        heard.clear();
        Choose(c.item);
        // Each row is switched off again at its end, so every row starts from defaults and only
        // its own field is expected to be on.
        ViewSettings expected;
        expected.*c.field = true;
        EXPECT_EQ(menu.Settings(), expected);
        EXPECT_EQ(Stored(c.key), "1");
        EXPECT_EQ(app::LoadViewSettings(profile), expected) << "the next start reads it back";
        Choose(c.item);
        EXPECT_EQ(Stored(c.key), "0");
        // Exactly two entries prove that no other signal, the scale one included, fired for this
        // switch.
        EXPECT_EQ(heard,
                  (std::vector<std::string>{std::string(c.signal) + " on", std::string(c.signal) + " off"}));
    }
    EXPECT_EQ(app::LoadViewSettings(profile), ViewSettings{});
}

// ApplyForThisRun changes the menu and emits signals like a user choice but writes nothing to the
// profile.
TEST_F(ViewMenuTest, WhatTheProgramSetsHoldsForThisRunOnly) {
    menu.UseProfile(&profile);
    int changes = 0;
    QObject::connect(&menu, &ViewMenu::ScaleModeChanged, [&] { ++changes; });
    QObject::connect(&menu, &ViewMenu::FullScreenChanged, [&] { ++changes; });
    QObject::connect(&menu, &ViewMenu::ReconnectChanged, [&] { ++changes; });
    QObject::connect(&menu, &ViewMenu::ViewOnlyChanged, [&] { ++changes; });
    const ViewSettings everything{ScaleMode::FitToWindow, true, true, true};
    menu.ApplyForThisRun(everything);
    EXPECT_EQ(menu.Settings(), everything);
    EXPECT_TRUE(menu.Item("Reconnect Automatically")->isChecked());
    EXPECT_TRUE(menu.Item("View Only")->isChecked());
    // All four values differ from the defaults, so one signal each gives 4.
    EXPECT_EQ(changes, 4);
    for (const char* key : {"Scale", "FullScreen", "Reconnect", "ViewOnly"})
        EXPECT_EQ(Stored(key), "<none>") << key;
    // Setting what is already set says nothing.
    menu.ApplyForThisRun(everything);
    EXPECT_EQ(changes, 4);
}

// Switches are stored as "1" and "0"; other spellings and an unknown scale name all fall back to
// the default settings.
TEST_F(ViewMenuTest, AnUnreadableProfileGivesTheDesignsView) {
    ASSERT_TRUE(profile.WriteString("View", "Scale", "Stretch"));
    ASSERT_TRUE(profile.WriteString("View", "FullScreen", "yes"));
    ASSERT_TRUE(profile.WriteString("View", "Reconnect", "2"));
    ASSERT_TRUE(profile.WriteString("View", "ViewOnly", "on"));
    EXPECT_EQ(app::LoadViewSettings(profile), ViewSettings{});
}

// Save and Copy need both a picture flagged available and a provider set; Send F8 depends on
// neither.
TEST_F(ViewMenuTest, PictureItemsWaitForAPictureAndAFrame) {
    QAction* save = menu.Item("Save Picture...");
    QAction* copy = menu.Item("Copy Picture");
    EXPECT_FALSE(save->isEnabled());
    menu.SetPictureAvailable(true);
    EXPECT_FALSE(save->isEnabled()) << "no provider yet";
    menu.SetPictureProvider(KnownPicture);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(copy->isEnabled());
    menu.SetPictureAvailable(false);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(menu.Item("Send F8")->isEnabled());
}

TEST_F(ViewMenuTest, SendF8IsAskedFor) {
    int asked = 0;
    QObject::connect(&menu, &ViewMenu::SendF8Requested, [&] { ++asked; });
    Choose("Send F8");
    EXPECT_EQ(asked, 1);
}

TEST_F(ViewMenuTest, SavePictureProposesADatedNameInPicturesAndWritesTheExactPixels) {
    menu.SetPictureProvider(KnownPicture);
    menu.SetPictureAvailable(true);
    menu.SetDeskName("Stage Left");
    // A fixed clock makes the proposed file name predictable.
    menu.SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    const QString target = QString::fromStdString(folder.File("kept.png"));
    QString proposedFolder, proposedName;
    int dialogs = 0;
    // The runner stands in for showing each dialog and returns its result code; anything but the
    // file dialog is rejected, and dialogs counts every call.
    app::SetDialogRunner([&](QDialog& dialog) {
        ++dialogs;
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (files == nullptr)
            return int(QDialog::Rejected);
        proposedFolder = files->directory().absolutePath();
        const QStringList selected = files->selectedFiles();
        proposedName = selected.isEmpty() ? QString() : QFileInfo(selected.front()).fileName();
        // Choosing the target sends the save into the temporary folder instead of the proposed
        // folder.
        files->selectFile(target);
        return int(QDialog::Accepted);
    });

    Choose("Save Picture...");

    EXPECT_EQ(dialogs, 1);
    // Desk name, then date and time, with hyphens in place of the colons a file name cannot hold.
    EXPECT_EQ(proposedName.toStdString(), "Stage Left 2024-03-05 14-07-09.png");
    // The user's Pictures folder, or the home folder on a machine that has none.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    EXPECT_EQ(proposedFolder.toStdString(),
              QDir(QDir(pictures).exists() ? pictures : QDir::homePath()).absolutePath().toStdString());
    QImage saved(target, "PNG");
    ASSERT_FALSE(saved.isNull());
    // The PNG may load in another format, so it is converted to RGB32 before being compared.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), KnownPicture());
}

// The chosen path lies under a folder "gone" that does not exist, so the write must fail; the
// runner records the message box text and rejects it.
TEST_F(ViewMenuTest, AFailedSaveIsShownAndLeavesNoFile) {
    menu.SetPictureProvider(KnownPicture);
    menu.SetPictureAvailable(true);
    const std::filesystem::path missing = folder.Path() / "gone" / "picture.png";
    QString shown, chosen;
    app::SetDialogRunner([&](QDialog& dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            files->selectFile(QString::fromStdString(missing.string()));
            chosen = files->selectedFiles().value(0);
            return int(QDialog::Accepted);
        }
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            shown = box->text();
        return int(QDialog::Rejected);
    });

    Choose("Save Picture...");

    ASSERT_TRUE(chosen.endsWith("gone/picture.png")) << chosen.toStdString();
    EXPECT_EQ(shown.toStdString(), "The picture could not be saved to " + chosen.toStdString() + ".");
    // The save must not create the missing folder on its way.
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
    // Nothing beside the profile either: no temporary file stays behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ADD_FAILURE() << "left behind: " << entry.path();
}

TEST_F(ViewMenuTest, CopyPicturePutsTheExactPixelsOnTheClipboard) {
    menu.SetPictureProvider(KnownPicture);
    QGuiApplication::clipboard()->clear();
    Choose("Copy Picture");
    // The clipboard was cleared first, so a null image shows the disabled item copied nothing.
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull()) << "disabled before the first frame";
    menu.SetPictureAvailable(true);
    Choose("Copy Picture");
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), KnownPicture());
}

// Slashes and colons become hyphens, so "FOH/Main: 2" gives "FOH-Main- 2"; a name of only spaces
// is dropped together with the space that would follow it.
TEST(ViewPictureName, IsTheDeskAndTheTimeMadeSafeForAFileName) {
    const QDateTime when(QDate(2025, 12, 31), QTime(23, 59, 1));
    EXPECT_EQ(app::ProposedPictureName("Stage Left", when), "Stage Left 2025-12-31 23-59-01.png");
    EXPECT_EQ(app::ProposedPictureName("FOH/Main: 2", when), "FOH-Main- 2 2025-12-31 23-59-01.png");
    EXPECT_EQ(app::ProposedPictureName("  ", when), "2025-12-31 23-59-01.png");
}

}  // namespace
