/*
 * Holds the compile-time table of every dialog template the program has, each with its controls
 * built from combinations of the style bits. FindDialogTemplate scans the table for an id, and
 * AllDialogTemplates hands out the whole table in order. Both return views of static storage, so
 * the pointers and spans they give out stay valid for the life of the program. The select desk,
 * about, connected and log dialogs are child pages that sit inside the main dialog. The password
 * and add desk dialogs are modal popups.
 */
#include <array>

#include "resources/DialogTemplate.h"

namespace resources {

namespace {

using namespace style;

// Each control starts from a visible child window; a control whose style leaves out kVisible is
// created hidden.
constexpr uint32_t kControl = kChild | kVisible;
// kTabStop has the same bit as kMaximizeBox; these combinations use it only on child controls,
// where it means a tab stop.
constexpr uint32_t kButton = kControl | kTabStop | kPushButton;
constexpr uint32_t kDefaultButton = kControl | kTabStop | kDefPushButton;
constexpr uint32_t kLabel = kControl | kStaticLeft;
// A bordered single-line edit that scrolls sideways as the text grows past its width.
constexpr uint32_t kLineEdit = kControl | kBorder | kTabStop | kEditAutoHScroll;
// kVScroll gives the opened list of the drop-down a scroll bar when it has more items than fit.
constexpr uint32_t kDropDownList = kControl | kVScroll | kTabStop | kComboDropDownList;
// Pages are children rather than popups, with no caption or frame, and kClipChildren keeps the
// page's own painting off its controls.
constexpr uint32_t kPage = kChild | kClipChildren | kControlParent;
// Modal dialogs are captioned popups with a system menu and a modal frame, and they have no resize
// or minimize boxes.
constexpr uint32_t kModal = kPopup | kCaption | kSysMenu | kModalFrame;

// Main dialog: its pages are made by the program.
constexpr std::array<ControlTemplate, 0> kMainControls{};

// Select desk. The four buttons on the left and the mode choice with Connect on the right share one row
// once laid out; the template keeps them apart.
constexpr std::array kSelectDeskControls{
    ControlTemplate{1000, kClassStatic, "", 7, 7, 290, 80,
                    kControl | kStaticBitmap | kStaticCenterImage | kStaticRealSizeImage | kStaticSunken,
                    132},
    ControlTemplate{1002, kClassStatic,
                    "Select desk to connect to from the list below,\n"
                    "If no desks appear, check your network connection settings.",
                    7, 91, 290, 16, kControl | kStaticCenter},
    ControlTemplate{
        1001, kClassListView, "", 7, 111, 290, 98,
        kControl | kBorder | kTabStop | kListReport | kListSingleSelection | kListShowSelectionAlways},
    ControlTemplate{1008, kClassStatic, "&Mode", 159, 217, 22, 8, kControl | kStaticRight},
    ControlTemplate{1007, kClassComboBox, "", 185, 215, 58, 12, kDropDownList},
    ControlTemplate{1003, kClassButton, "&Connect", 247, 214, 50, 14, kButton},
    ControlTemplate{1004, kClassButton, "&About", 7, 233, 50, 14, kButton},
    ControlTemplate{1014, kClassButton, "Info", 61, 233, 50, 14, kButton},
    ControlTemplate{1021, kClassButton, "Add", 115, 233, 50, 14, kButton},
    ControlTemplate{1026, kClassButton, "Remove", 169, 233, 50, 14, kButton},
};

// The logo static here has only kChild without kVisible, so unlike the other controls it is
// created hidden; it uses the same bitmap resource, 132, as the select desk logo.
constexpr std::array kAboutControls{
    ControlTemplate{1000, kClassStatic, "", 7, 7, 284, 91,
                    kChild | kStaticBitmap | kStaticCenterImage | kStaticRealSizeImage | kStaticSunken, 132},
    ControlTemplate{1178, kClassStatic, "", 7, 101, 122, 8, kLabel},
    ControlTemplate{1179, kClassStatic, "Orvan Remote Monitor. All rights reserved.", 7, 112, 122, 8, kLabel},
    ControlTemplate{1180, kClassStatic, "Static", 7, 123, 122, 8, kLabel},
    ControlTemplate{1181, kClassRichEdit, "", 8, 136, 283, 98,
                    kControl | kBorder | kVScroll | kTabStop | kEditMultiline | kEditReadOnly},
    ControlTemplate{1005, kClassButton, "<< Back", 7, 237, 50, 14, kDefaultButton},
};

// Connected: the display over a row of Disconnect, Info and the status lamp; three buttons that are
// never shown follow.
constexpr std::array kConnectedControls{
    ControlTemplate{1009, kClassRemoteDisplay, "", 7, 7, 327, 226, kControl | kTabStop},
    ControlTemplate{1006, kClassButton, "&Disconnect", 7, 244, 50, 14, kButton},
    ControlTemplate{1014, kClassButton, "Info", 61, 244, 50, 14, kButton},
    ControlTemplate{1011, kClassStatic, "", 115, 240, 0, 0, kControl | kStaticIcon, 136},
    ControlTemplate{1019, kClassButton, "Run Special", 145, 244, 50, 14, kChild | kTabStop | kPushButton},
    ControlTemplate{1020, kClassButton, "Send Event", 199, 244, 50, 14, kChild | kTabStop | kPushButton},
    ControlTemplate{1026, kClassButton, "Show Panel", 253, 244, 50, 14, kChild | kTabStop | kPushButton},
};

// The log is a read-only multiline edit that scrolls both ways, with Back and Save below it.
constexpr std::array kLogControls{
    ControlTemplate{1012, kClassEdit, "", 7, 7, 166, 100,
                    kControl | kBorder | kVScroll | kHScroll | kTabStop | kEditMultiline | kEditAutoVScroll |
                        kEditAutoHScroll | kEditReadOnly},
    ControlTemplate{1005, kClassButton, "<< Back", 7, 160, 50, 14, kButton},
    ControlTemplate{1016, kClassButton, "Save", 209, 160, 50, 14, kButton},
};

// OK and Cancel carry kIdOk and kIdCancel so that they end the modal dialog; the label takes
// kNoControlId and the edit masks its text with kEditPassword.
constexpr std::array kPasswordControls{
    ControlTemplate{kIdOk, kClassButton, "OK", 179, 7, 50, 14, kDefaultButton},
    ControlTemplate{kIdCancel, kClassButton, "Cancel", 179, 23, 50, 14, kButton},
    ControlTemplate{kNoControlId, kClassStatic, "Password", 7, 9, 36, 8, kLabel},
    ControlTemplate{1018, kClassEdit, "", 46, 7, 126, 12, kLineEdit | kEditPassword},
};

// The tab order is the template order: OK, Cancel, Name, Address, Port, Password.
constexpr std::array kAddDeskControls{
    ControlTemplate{kIdOk, kClassButton, "OK", 114, 7, 50, 14, kDefaultButton},
    ControlTemplate{kIdCancel, kClassButton, "Cancel", 114, 24, 50, 14, kButton},
    ControlTemplate{1022, kClassStatic, "Name", 7, 9, 36, 8, kLabel},
    ControlTemplate{1018, kClassEdit, "", 46, 7, 62, 12, kLineEdit},
    ControlTemplate{1023, kClassStatic, "Address", 7, 27, 36, 8, kLabel},
    ControlTemplate{1019, kClassEdit, "", 46, 25, 62, 12, kLineEdit},
    ControlTemplate{1024, kClassStatic, "Port", 7, 45, 36, 8, kLabel},
    ControlTemplate{1025, kClassComboBox, "", 46, 43, 62, 12, kDropDownList | kComboSort},
    ControlTemplate{1026, kClassStatic, "Password", 7, 63, 36, 8, kLabel},
    ControlTemplate{1027, kClassComboBox, "", 46, 61, 62, 12, kDropDownList | kComboSort},
};

// FindDialogTemplate returns the first match, so each id must appear once. Only the main dialog
// has kThickFrame and the minimize and maximize boxes, and it has no controls. The four pages have
// empty captions because they are shown inside it.
constexpr std::array kTemplates{
    DialogTemplate{kDialogMain, "Orvan Remote Monitor", 320, 200, "MS Sans Serif", 8,
                   kPopup | kCaption | kSysMenu | kThickFrame | kMinimizeBox | kMaximizeBox, kMainControls},
    DialogTemplate{kDialogSelectDesk, "", 304, 254, "MS Sans Serif", 8, kPage, kSelectDeskControls},
    DialogTemplate{kDialogAbout, "", 298, 258, "MS Sans Serif", 8, kPage, kAboutControls},
    DialogTemplate{kDialogConnected, "", 341, 265, "MS Sans Serif", 8, kPage, kConnectedControls},
    DialogTemplate{kDialogLog, "", 266, 181, "MS Sans Serif", 8, kPage, kLogControls},
    DialogTemplate{kDialogPassword, "Enter Password", 236, 44, "MS Shell Dlg", 8, kModal, kPasswordControls},
    DialogTemplate{kDialogAddDesk, "Add Desk", 171, 93, "MS Shell Dlg", 8, kModal, kAddDeskControls},
};

}  // namespace

// A linear scan over the seven entries, returning the address of the entry inside the static array
// rather than a copy.
const DialogTemplate* FindDialogTemplate(uint32_t id) {
    for (const DialogTemplate& t : kTemplates) {
        if (t.id == id)
            return &t;
    }
    // Any id that has no entry in the table, for example 0, ends here.
    return nullptr;
}

// The array converts to a span over all seven templates in table order.
std::span<const DialogTemplate> AllDialogTemplates() {
    return kTemplates;
}

}  // namespace resources
