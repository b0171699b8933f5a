/*
 * Builds the View menu of the connected screen and keeps its choices in the profile's View
 * section. A user's click goes through OnScaleChosen or OnSwitchChosen, which write the profile,
 * if there is one, and emit the matching signal. ApplyForThisRun sets the checks from code, writes
 * nothing, and emits only for settings that actually change. The picture items stay disabled until
 * a provider is set and the picture is marked available. Save Picture takes the image first, then
 * asks for a file and writes it through QSaveFile.
 */
#include "app/ViewMenu.h"

#include <QActionGroup>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWidget>

#include "app/DialogRunner.h"
#include "platform/Profile.h"

namespace app {

namespace {

constexpr const char* kSection = "View";
constexpr const char* kScaleKey = "Scale";
constexpr const char* kFullScreenKey = "FullScreen";
constexpr const char* kReconnectKey = "Reconnect";
constexpr const char* kViewOnlyKey = "ViewOnly";
constexpr const char* kScaleActual = "Actual";
constexpr const char* kScaleFit = "Fit";

}  // namespace

ViewSettings LoadViewSettings(const platform::Profile& profile) {
    ViewSettings settings;
    // Only the exact text "Fit" picks fit to window; a missing key or any other text leaves actual
    // pixels.
    if (profile.GetString(kSection, kScaleKey, kScaleActual) == kScaleFit)
        settings.scale = ScaleMode::FitToWindow;
    // A switch is on only when it reads exactly 1, so 2 or a missing key means off.
    settings.fullScreen = profile.GetInt(kSection, kFullScreenKey, 0) == 1;
    settings.reconnect = profile.GetInt(kSection, kReconnectKey, 0) == 1;
    settings.viewOnly = profile.GetInt(kSection, kViewOnlyKey, 0) == 1;
    return settings;
}

QString ProposedPictureName(const QString& deskName, const QDateTime& when) {
    QString desk = deskName.trimmed();
    // Characters that would make a folder of the name, or that some file systems refuse.
    for (QChar& c : desk) {
        // Each slash, backslash, colon or control character becomes a dash: " Main:1 " is trimmed
        // and becomes "Main-1".
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            c = QLatin1Char('-');
    }
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    // An empty or all-space name gives the stamp alone, followed by ".png".
    return (desk.isEmpty() ? stamp : desk + QLatin1Char(' ') + stamp) + QStringLiteral(".png");
}

// The object has no QObject parent, while the menu is parented to owner.
ViewMenu::ViewMenu(QWidget* owner) : QObject(nullptr), m_owner(owner), m_menu(new QMenu(owner)) {
    m_menu->setTitle(QStringLiteral("View"));
    m_actualPixels = AddItem(ACTUAL_PIXELS, true);
    m_fitToWindow = AddItem(FIT_TO_WINDOW, true);
    m_scaleGroup = new QActionGroup(this);
    m_scaleGroup->addAction(m_actualPixels);
    m_scaleGroup->addAction(m_fitToWindow);
    // Exclusive, so checking one scale item unchecks the other; actual pixels is the starting
    // choice.
    m_scaleGroup->setExclusive(true);
    m_actualPixels->setChecked(true);
    m_fullScreen = AddItem(FULL_SCREEN, true);
    m_menu->addSeparator();
    m_reconnect = AddItem(RECONNECT_AUTOMATICALLY, true);
    m_viewOnly = AddItem(VIEW_ONLY, true);
    m_menu->addSeparator();
    m_savePicture = AddItem(SAVE_PICTURE, false);
    m_copyPicture = AddItem(COPY_PICTURE, false);
    m_menu->addSeparator();
    m_sendF8 = AddItem(SEND_F8, false);
    // No provider is set yet, so this leaves both picture items disabled.
    UpdatePictureItems();

    // triggered is the user's choice; the program's own settings go through ApplyForThisRun.
    connect(m_actualPixels, &QAction::triggered, this, [this] { OnScaleChosen(ScaleMode::ActualPixels); });
    connect(m_fitToWindow, &QAction::triggered, this, [this] { OnScaleChosen(ScaleMode::FitToWindow); });
    connect(m_fullScreen, &QAction::triggered, this,
            [this](bool on) { OnSwitchChosen(kFullScreenKey, on, &ViewMenu::FullScreenChanged); });
    connect(m_reconnect, &QAction::triggered, this,
            [this](bool on) { OnSwitchChosen(kReconnectKey, on, &ViewMenu::ReconnectChanged); });
    connect(m_viewOnly, &QAction::triggered, this,
            [this](bool on) { OnSwitchChosen(kViewOnlyKey, on, &ViewMenu::ViewOnlyChanged); });
    connect(m_savePicture, &QAction::triggered, this, &ViewMenu::SavePicture);
    connect(m_copyPicture, &QAction::triggered, this, &ViewMenu::CopyPicture);
    connect(m_sendF8, &QAction::triggered, this, &ViewMenu::SendF8Requested);
    // A view-only screen sends the desk no key, F8 included.
    connect(this, &ViewMenu::ViewOnlyChanged, m_sendF8, [this](bool on) { m_sendF8->setEnabled(!on); });
}

ViewMenu::~ViewMenu() {
    delete m_menu.data();
}

QAction* ViewMenu::AddItem(const char* text, bool checkable) {
    // Actions of our own, not the menu's: the menu may go with its owner before this object.
    auto* action = new QAction(QString::fromLatin1(text), this);
    action->setCheckable(checkable);
    m_menu->addAction(action);
    return action;
}

QAction* ViewMenu::Item(const QString& text) const {
    for (QAction* action : {m_actualPixels, m_fitToWindow, m_fullScreen, m_reconnect, m_viewOnly,
                            m_savePicture, m_copyPicture, m_sendF8}) {
        // Compares the displayed text exactly; no match gives nullptr.
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void ViewMenu::UseProfile(platform::Profile* profile) {
    m_profile = profile;
    // A null profile stops all profile writes and loads nothing. A real one is read and applied at
    // once, with signals for whatever differs from the current checks.
    if (m_profile != nullptr)
        ApplyForThisRun(LoadViewSettings(*m_profile));
}

void ViewMenu::ApplyForThisRun(const ViewSettings& settings) {
    // Read before any check changes, so each signal below fires only for a real change; the
    // profile is left untouched.
    const ViewSettings before = Settings();
    SetScaleChecked(settings.scale);
    m_fullScreen->setChecked(settings.fullScreen);
    m_reconnect->setChecked(settings.reconnect);
    m_viewOnly->setChecked(settings.viewOnly);
    if (settings.scale != before.scale)
        emit ScaleModeChanged(settings.scale);
    if (settings.fullScreen != before.fullScreen)
        emit FullScreenChanged(settings.fullScreen);
    if (settings.reconnect != before.reconnect)
        emit ReconnectChanged(settings.reconnect);
    if (settings.viewOnly != before.viewOnly)
        emit ViewOnlyChanged(settings.viewOnly);
}

ViewSettings ViewMenu::Settings() const {
    // The scale is read from the fit item alone; the exclusive group keeps the two items from both
    // being checked.
    return ViewSettings{m_fitToWindow->isChecked() ? ScaleMode::FitToWindow : ScaleMode::ActualPixels,
                        m_fullScreen->isChecked(), m_reconnect->isChecked(), m_viewOnly->isChecked()};
}

void ViewMenu::SetScaleChecked(ScaleMode mode) {
    (mode == ScaleMode::FitToWindow ? m_fitToWindow : m_actualPixels)->setChecked(true);
}

// The radio item is already checked when this runs; choosing the checked item again changes nothing.
void ViewMenu::OnScaleChosen(ScaleMode mode) {
    if (m_profile != nullptr)
        m_profile->WriteString(kSection, kScaleKey,
                               mode == ScaleMode::FitToWindow ? kScaleFit : kScaleActual);
    emit ScaleModeChanged(mode);
}

// changed points to one of the three switch signals, so one function serves all of them.
void ViewMenu::OnSwitchChosen(const char* key, bool on, void (ViewMenu::*changed)(bool)) {
    if (m_profile != nullptr)
        m_profile->WriteString(kSection, key, on ? "1" : "0");
    emit(this->*changed)(on);
}

void ViewMenu::SetPictureProvider(PictureProvider provider) {
    m_pictureProvider = std::move(provider);
    UpdatePictureItems();
}

void ViewMenu::SetPictureAvailable(bool available) {
    m_pictureAvailable = available;
    UpdatePictureItems();
}

void ViewMenu::UpdatePictureItems() {
    // Both conditions are needed: a provider with nothing to show, or a picture with no provider,
    // keeps the items off.
    const bool enabled = m_pictureAvailable && m_pictureProvider;
    m_savePicture->setEnabled(enabled);
    m_copyPicture->setEnabled(enabled);
}

void ViewMenu::PopupAt(const QPoint& globalPosition) {
    if (m_menu != nullptr)
        m_menu->popup(globalPosition);
}

void ViewMenu::PopupBelow(QWidget* widget) {
    if (widget != nullptr)
        PopupAt(widget->mapToGlobal(QPoint(0, widget->height())));
}

void ViewMenu::SavePicture() {
    // UpdatePictureItems enables the item only when a provider is set, which the call below needs.
    if (!m_savePicture->isEnabled())
        return;
    // Taken now: the picture is the screen as it was when the user asked, not when the dialog closes.
    const QImage picture = m_pictureProvider();
    if (picture.isNull())
        return;
    // m_clock, when set, replaces the system time for the proposed name.
    const QDateTime when = m_clock ? m_clock() : QDateTime::currentDateTime();
    QFileDialog dialog(m_owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("PNG Pictures (*.png)"), QStringLiteral("All Files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("png"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // A machine without a Pictures folder gets the home folder rather than wherever the program started.
    dialog.setDirectory(!folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath());
    dialog.selectFile(ProposedPictureName(m_deskName, when));
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    // A dialog accepted without a file name saves nothing and shows no error.
    if (files.isEmpty() || files.front().isEmpty())
        return;
    if (WritePicture(picture, files.front()))
        return;
    QMessageBox failed(QMessageBox::Warning, QStringLiteral("Save Picture"),
                       QStringLiteral("The picture could not be saved to %1.").arg(files.front()),
                       QMessageBox::Ok, m_owner);
    RunModal(failed);
}

bool ViewMenu::WritePicture(const QImage& picture, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!picture.save(&file, "PNG")) {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // encode or commit leaves any existing file as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void ViewMenu::CopyPicture() {
    if (!m_copyPicture->isEnabled())
        return;
    const QImage picture = m_pictureProvider();
    // A null image leaves the clipboard as it was.
    if (!picture.isNull())
        QGuiApplication::clipboard()->setImage(picture);
}

}  // namespace app
