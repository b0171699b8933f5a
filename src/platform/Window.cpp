#include "platform/Window.h"

namespace platform {

Window::~Window() = default;

Bitmap& Window::GetDC() {
    return m_host ? m_host->ClientPixels() : m_noPixels;
}

HeadlessWindowHost::HeadlessWindowHost(Window& window, int32_t width, int32_t height)
    : m_window(window), m_pixels(width, height) {
    m_window.AttachHost(this);
    m_window.OnSize(width, height);
    Invalidate();
}

HeadlessWindowHost::~HeadlessWindowHost() {
    if (m_window.Host() == this)
        m_window.AttachHost(nullptr);
}

void HeadlessWindowHost::Invalidate() {
    // A paint may invalidate again (a state text, a remade surface): repaint once more after it
    // rather than recursing.
    if (m_painting) {
        m_repaintWanted = true;
        return;
    }
    m_painting = true;
    // A window that invalidates in every paint would otherwise keep this loop going for ever.
    for (int pass = 0; pass < 4; ++pass) {
        m_repaintWanted = false;
        ++m_paintCount;
        m_window.OnPaint();
        ++m_shownCount;
        m_lastShown = ClientRect();
        if (!m_repaintWanted)
            break;
    }
    m_painting = false;
}

void HeadlessWindowHost::Resize(int32_t width, int32_t height) {
    m_pixels.Resize(width, height);
    m_window.OnSize(width, height);
    Invalidate();
}

void HeadlessWindowHost::KillFocus() {
    m_focused = false;
    m_window.OnKillFocus();
}

}  // namespace platform
