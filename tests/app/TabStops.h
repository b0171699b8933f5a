#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "app/DialogTemplateBuilder.h"

namespace tabstops {

// The control id of the template control that holds the window's focus (it may be a part of that
// control); 0 when no control has it.
inline uint32_t FocusedControl(const QWidget& window) {
    for (QWidget* w = window.focusWidget(); w != nullptr && w != &window; w = w->parentWidget()) {
        if (const uint32_t id = app::DialogTemplateBuilder::ControlId(w); id != 0)
            return id;
    }
    return 0;
}

// Presses Tab (Shift+Tab when backwards) as often as asked, each time where the keyboard focus is (at the
// window itself while no control has it), and lists the control holding the focus after each press.
inline std::vector<uint32_t> Walk(QWidget& window, int presses, bool backwards = false) {
    std::vector<uint32_t> stops;
    for (int i = 0; i < presses; ++i) {
        QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
        QKeyEvent press(QEvent::KeyPress, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        stops.push_back(FocusedControl(window));
    }
    return stops;
}

}  // namespace tabstops
