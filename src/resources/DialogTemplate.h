#pragma once
#include <cstdint>
#include <span>

// Dialog templates as data: what the window system would create for each dialog, in dialog units.
namespace resources {

// Dialogs of the program.
inline constexpr uint32_t kDialogMain = 102;
inline constexpr uint32_t kDialogSelectDesk = 107;
inline constexpr uint32_t kDialogAbout = 108;
inline constexpr uint32_t kDialogConnected = 109;
inline constexpr uint32_t kDialogLog = 138;
inline constexpr uint32_t kDialogPassword = 139;
inline constexpr uint32_t kDialogAddDesk = 142;

// The id of controls nobody looks up (labels).
inline constexpr uint32_t kNoControlId = 0xFFFF;
// Buttons that end a modal dialog.
inline constexpr uint32_t kIdOk = 1;
inline constexpr uint32_t kIdCancel = 2;

// Window classes of the controls.
inline constexpr const char* kClassButton = "Button";
inline constexpr const char* kClassStatic = "Static";
inline constexpr const char* kClassEdit = "Edit";
inline constexpr const char* kClassComboBox = "ComboBox";
inline constexpr const char* kClassListView = "SysListView32";
inline constexpr const char* kClassRichEdit = "RICHEDIT";
inline constexpr const char* kClassRemoteDisplay = "RemoteDisplayWnd";

// Style bits, with the values the window system gives them.
namespace style {
// windows
inline constexpr uint32_t kPopup = 0x80000000;
inline constexpr uint32_t kChild = 0x40000000;
inline constexpr uint32_t kVisible = 0x10000000;
inline constexpr uint32_t kDisabled = 0x08000000;
inline constexpr uint32_t kClipChildren = 0x02000000;
inline constexpr uint32_t kCaption = 0x00C00000;
inline constexpr uint32_t kBorder = 0x00800000;
inline constexpr uint32_t kVScroll = 0x00200000;
inline constexpr uint32_t kHScroll = 0x00100000;
inline constexpr uint32_t kSysMenu = 0x00080000;
inline constexpr uint32_t kThickFrame = 0x00040000;
inline constexpr uint32_t kMinimizeBox = 0x00020000;
inline constexpr uint32_t kMaximizeBox = 0x00010000;
inline constexpr uint32_t kTabStop = 0x00010000;
// dialogs
inline constexpr uint32_t kModalFrame = 0x0080;
inline constexpr uint32_t kControlParent = 0x0400;
// buttons: the low four bits are the kind
inline constexpr uint32_t kButtonKindMask = 0x000F;
inline constexpr uint32_t kPushButton = 0x0000;
inline constexpr uint32_t kDefPushButton = 0x0001;
inline constexpr uint32_t kGroupBox = 0x0007;
// statics: the low five bits are the kind
inline constexpr uint32_t kStaticKindMask = 0x001F;
inline constexpr uint32_t kStaticLeft = 0x0000;
inline constexpr uint32_t kStaticCenter = 0x0001;
inline constexpr uint32_t kStaticRight = 0x0002;
inline constexpr uint32_t kStaticIcon = 0x0003;
inline constexpr uint32_t kStaticBitmap = 0x000E;
inline constexpr uint32_t kStaticNotify = 0x0100;
inline constexpr uint32_t kStaticCenterImage = 0x0200;
inline constexpr uint32_t kStaticRealSizeImage = 0x0800;
inline constexpr uint32_t kStaticSunken = 0x1000;
// edits
inline constexpr uint32_t kEditMultiline = 0x0004;
inline constexpr uint32_t kEditPassword = 0x0020;
inline constexpr uint32_t kEditAutoVScroll = 0x0040;
inline constexpr uint32_t kEditAutoHScroll = 0x0080;
inline constexpr uint32_t kEditReadOnly = 0x0800;
// combo boxes
inline constexpr uint32_t kComboDropDownList = 0x0003;
inline constexpr uint32_t kComboSort = 0x0100;
// list views
inline constexpr uint32_t kListReport = 0x0001;
inline constexpr uint32_t kListSingleSelection = 0x0004;
inline constexpr uint32_t kListShowSelectionAlways = 0x0008;
}  // namespace style

// Icons take the size of their picture, whatever the template says.
inline constexpr int32_t kIconSize = 32;

struct ControlTemplate {
    uint32_t id;
    const char* className;
    const char* text;
    int16_t x, y, cx, cy;  // dialog units
    uint32_t style;
    uint32_t imageId = 0;  // bitmap or icon resource of a picture static
};

struct DialogTemplate {
    uint32_t id;
    const char* caption;
    int16_t cx, cy;  // client area, dialog units
    const char* fontFace;
    int32_t pointSize;
    uint32_t style;
    std::span<const ControlTemplate> controls;
};

// Null for an id the program does not have.
const DialogTemplate* FindDialogTemplate(uint32_t id);
std::span<const DialogTemplate> AllDialogTemplates();

}  // namespace resources
