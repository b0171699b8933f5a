#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/EraseRegion.h"
#include "platform/Geometry.h"

namespace layout {

// A child window as its host knows it. Only the host that handed it out can interpret it.
using WindowHandle = void*;

// Window class names and style bits the layout recognises when it erases a host's background.
inline constexpr const char* kButtonClass = "Button";
inline constexpr const char* kTabControlClass = "SysTabControl32";
inline constexpr const char* kStatusBarClass = "msctls_statusbar32";
inline constexpr uint32_t kButtonTypeMask = 0x7;
inline constexpr uint32_t kButtonTypeGroupBox = 0x7;

// The window whose child windows a layout tree places: a dialog or a page. Every rectangle is in the
// host's client coordinates.
class LayoutHost {
  public:
    virtual ~LayoutHost() = default;

    virtual platform::Rect ClientRect() const = 0;
    // The child with that control id, or null.
    virtual WindowHandle FindChild(uint32_t controlId) = 0;
    // False once the child has been destroyed.
    virtual bool IsWindow(WindowHandle child) const = 0;
    virtual platform::Rect WindowRect(WindowHandle child) const = 0;
    virtual void MoveWindow(WindowHandle child, const platform::Rect& rect) = 0;
    virtual void RepaintNow(WindowHandle child) = 0;
    virtual void ShowWindow(WindowHandle child, bool visible) = 0;
    // Has the visible style (shown as far as the child itself is concerned).
    virtual bool IsVisible(WindowHandle child) const = 0;
    virtual void BringToTop(WindowHandle child) = 0;
    // Re-attaches an up-down control to the control it serves, after that control moved.
    virtual void AttachBuddy(WindowHandle spin, WindowHandle buddy) = 0;

    // Children in stacking order, topmost first.
    virtual std::vector<WindowHandle> Children() const = 0;
    virtual std::string ClassName(WindowHandle child) const = 0;
    virtual uint32_t Style(WindowHandle child) const = 0;
    // The page area of a tab control whose window rectangle is given.
    virtual platform::Rect TabDisplayArea(WindowHandle tab, const platform::Rect& windowRect) const = 0;

    // Stops and resumes drawing of the host while its children are moved.
    virtual void SuspendUpdates(bool suspended) = 0;
    // A canvas on the host's client area; released when the pointer goes. May be null.
    virtual std::unique_ptr<BackgroundCanvas> GetDC() = 0;
};

// A page: a child window of its parent dialog that hosts controls of its own. Its own rectangle is in
// the parent's client coordinates.
class ChildDialogHost : public LayoutHost {
  public:
    virtual void ShowPage(bool visible) = 0;
    virtual void MovePage(const platform::Rect& rectInParent) = 0;
    virtual void BringPageToTop() = 0;
};

}  // namespace layout
