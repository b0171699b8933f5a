#pragma once
#include <QDateTime>
#include <QImage>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "render/FitGeometry.h"

class QAction;
class QActionGroup;
class QPoint;
class QWidget;

namespace platform {
class Profile;
}

namespace app {

// The choices of the View menu that outlive a run.
struct ViewSettings {
    ScaleMode scale = ScaleMode::ActualPixels;
    bool fullScreen = false;
    // Connect again by itself when a connection ends without the user.
    bool reconnect = false;
    // Show the desk's screen without sending it any click or key.
    bool viewOnly = false;
    bool operator==(const ViewSettings&) const = default;
};

// In the profile's section "View": "Scale" is "Actual" or "Fit"; "FullScreen", "Reconnect" and "ViewOnly"
// 0 or 1. What is missing or unreadable reads as the design's view: actual pixels in a window, no
// reconnecting, clicks and keys going to the desk.
ViewSettings LoadViewSettings(const platform::Profile& profile);

// "<desk name> <YYYY-MM-DD HH-MM-SS>.png", with the characters a file name cannot hold replaced.
QString ProposedPictureName(const QString& deskName, const QDateTime& when);

// The View menu of the connected page: how the desk's screen is shown (Actual Pixels or Fit to Window, Full
// Screen), how the connection behaves (Reconnect Automatically, View Only), pictures of the screen (Save
// Picture..., Copy Picture), and Send F8, the key that opens this menu while the display has the keyboard. It
// only keeps the choices and says when they change; the display does the showing. A choice the user makes is
// written to the profile at once; one set by the program (the command line) holds for this run only.
class ViewMenu : public QObject {
    Q_OBJECT
  public:
    // The items' texts, exactly as shown.
    static constexpr const char* ACTUAL_PIXELS = "Actual Pixels";
    static constexpr const char* FIT_TO_WINDOW = "Fit to Window";
    static constexpr const char* FULL_SCREEN = "Full Screen";
    static constexpr const char* RECONNECT_AUTOMATICALLY = "Reconnect Automatically";
    static constexpr const char* VIEW_ONLY = "View Only";
    static constexpr const char* SAVE_PICTURE = "Save Picture...";
    static constexpr const char* COPY_PICTURE = "Copy Picture";
    static constexpr const char* SEND_F8 = "Send F8";

    // `owner` parents the menu and the dialogs it opens.
    explicit ViewMenu(QWidget* owner);
    ~ViewMenu() override;

    QMenu* Menu() const { return m_menu; }
    // Null for a text that is not one of the items'.
    QAction* Item(const QString& text) const;

    // Reads the choices from the profile and writes the user's later choices there; null keeps them for
    // this run only.
    void UseProfile(platform::Profile* profile);
    // Sets the choices without writing them (the command line's --fit, --full-screen, --reconnect and
    // --view-only).
    void ApplyForThisRun(const ViewSettings& settings);
    ViewSettings Settings() const;

    // The desk's screen, pixel for pixel; a null image when there is none. The picture items are enabled
    // while a provider is set and a picture is available (the first frame has been shown).
    using PictureProvider = std::function<QImage()>;
    void SetPictureProvider(PictureProvider provider);
    void SetPictureAvailable(bool available);
    // The name proposed for a saved picture starts with it.
    void SetDeskName(const QString& name) { m_deskName = name; }
    // Test seam: the clock that dates a proposed picture name.
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Opens the menu at a global position (the F8 key), or below a widget (the View button).
    void PopupAt(const QPoint& globalPosition);
    void PopupBelow(QWidget* widget);

    // The picture items' work, also callable directly: a file dialog then a PNG written atomically (a
    // failure is shown in a message box); the clipboard.
    void SavePicture();
    void CopyPicture();
    // Writes the picture as PNG to `path` through a temporary file renamed over it once complete.
    static bool WritePicture(const QImage& picture, const QString& path);

  signals:
    // Every change of a choice, the user's or the program's.
    void ScaleModeChanged(ScaleMode mode);
    void FullScreenChanged(bool fullScreen);
    void ReconnectChanged(bool reconnect);
    void ViewOnlyChanged(bool viewOnly);
    void SendF8Requested();

  private:
    QAction* AddItem(const char* text, bool checkable);
    void OnScaleChosen(ScaleMode mode);
    // An on/off item chosen by the user: stored under its key, then announced.
    void OnSwitchChosen(const char* key, bool on, void (ViewMenu::*changed)(bool));
    void SetScaleChecked(ScaleMode mode);
    void UpdatePictureItems();

    QPointer<QWidget> m_owner;
    QPointer<QMenu> m_menu;
    QActionGroup* m_scaleGroup = nullptr;
    QAction* m_actualPixels = nullptr;
    QAction* m_fitToWindow = nullptr;
    QAction* m_fullScreen = nullptr;
    QAction* m_reconnect = nullptr;
    QAction* m_viewOnly = nullptr;
    QAction* m_savePicture = nullptr;
    QAction* m_copyPicture = nullptr;
    QAction* m_sendF8 = nullptr;
    platform::Profile* m_profile = nullptr;
    PictureProvider m_pictureProvider;
    bool m_pictureAvailable = false;
    QString m_deskName;
    std::function<QDateTime()> m_clock;
};

}  // namespace app
