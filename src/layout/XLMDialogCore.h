#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "layout/LayoutHost.h"
#include "layout/XLMLayoutGroup.h"
#include "layout/XLMLayoutRoot.h"
#include "layout/XLMPlacement.h"
#include "platform/Geometry.h"
#include "platform/Profile.h"

namespace layout {

// What a layout dialog needs from its own window.
class DialogWindow {
  public:
    virtual ~DialogWindow() = default;
    // The client area, at (0, 0).
    virtual platform::Rect ClientRect() const = 0;
    // The outer rectangle with the frame, in screen coordinates.
    virtual platform::Rect WindowRect() const = 0;
    // Moves and sizes the outer rectangle, repainting.
    virtual void MoveWindow(const platform::Rect& outer) = 0;
    // The desktop less task bars, when the system can tell.
    virtual std::optional<platform::Rect> WorkArea() const = 0;
    virtual bool IsWindow() const = 0;
    // Places the status bar along the bottom of the client area.
    virtual void RepositionBars() = 0;
};

}  // namespace layout

// The toolkit-free half of a resizable dialog: its tree, its placement in the profile and the rules that
// tie the window's size to the tree's limits. The window half forwards its events here.
class CXLMDialogCore {
  public:
    // profile may be null: then nothing is loaded or saved.
    CXLMDialogCore(layout::DialogWindow& window, layout::LayoutHost& host, platform::Profile* profile);

    // Where the placement is kept (null: nowhere); takes effect at the next load or save.
    void SetProfile(platform::Profile* profile) { m_pProfile = profile; }

    // Installs the tree and restores the placement saved under name (none when name is null).
    bool SetLayout(const char* name, CXLMLayoutGroup* group);
    // Lays the tree out for the present window and grows or shrinks the window to the tree's limits.
    void UpdateLayout();
    void OnSize(int32_t width, int32_t height);
    void OnMove();
    std::optional<layout::TrackingSize> GetTrackingSize();
    bool EraseBackground(layout::BackgroundCanvas& canvas) { return m_layout.EraseBackground(canvas); }
    // Saves the placement when it changed since it was loaded.
    void OnDestroy();
    // Writes the placement to the profile if it changed since it was last written.
    void SavePlacement();

    CXLMLayoutRoot& GetRoot() { return m_layout; }
    const platform::Rect& GetWindowRect() const { return m_rcWindow; }
    bool IsDirty() const { return m_bDirty; }
    bool IsPersistent() const { return m_bPersist; }
    const std::string& GetName() const { return m_strName; }
    int32_t GetMarginX() const { return m_nMarginX; }
    int32_t GetMarginY() const { return m_nMarginY; }

  private:
    platform::Rect LayoutRect() const;

    layout::DialogWindow& m_window;
    layout::LayoutHost& m_host;
    platform::Profile* m_pProfile;

    platform::Rect m_rcWindow;
    CXLMLayoutRoot m_layout;
    bool m_bPersist = false;
    std::string m_strName;
    bool m_bDirty = false;
    int32_t m_nMarginX = 5;
    int32_t m_nMarginY = 5;
};
