#pragma once
#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>

#include "resources/DialogTemplate.h"
#include "resources/DialogUnits.h"

class QWidget;

namespace app {

// Makes a control the builder does not know (the remote display) or one the program wants of its own
// class; returns null to let the builder make its usual widget. The widget is created as a child of
// parent; the builder then gives it its id, rectangle, font and visibility.
using ControlFactory = std::function<QWidget*(const resources::ControlTemplate& control, QWidget* parent)>;

enum class TemplateUse {
    // A modal dialog: its default button is the default; its buttons become default when focused.
    Dialog,
    // A page inside another window: no button is ever the default, so Enter does not press one.
    Page,
};

// Builds Qt widgets from a dialog template, the way the window system creates a dialog: every rectangle
// is converted from dialog units with the base units of the font the dialog really uses.
class DialogTemplateBuilder {
  public:
    // The template's font: its face (with DejaVu Sans in its place when missing) at its point size,
    // converted at a fixed 96 dots per inch.
    static QFont DialogFont(const resources::DialogTemplate& dialog);
    static resources::DialogBaseUnits BaseUnits(const QFont& font);

    // Sets the font and the client size (and the caption, if any) on the dialog, then makes its
    // controls in template order, which is also their tab order.
    static bool Build(const resources::DialogTemplate& dialog, QWidget* host, TemplateUse use,
                      const ControlFactory& factory = {});

    // The child of host with that control id (direct children only), or null.
    static QWidget* FindControl(const QWidget* host, uint32_t id);
    static void SetControlId(QWidget* control, uint32_t id);
    static uint32_t ControlId(const QWidget* control);
    // The window class and style the control was made from; empty / 0 for widgets not from a template.
    static QString WindowClass(const QWidget* control);
    static void SetWindowClass(QWidget* control, const QString& className);
    static uint32_t WindowStyle(const QWidget* control);
    static uint32_t ImageId(const QWidget* control);
};

}  // namespace app
