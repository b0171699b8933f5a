#include "platform/qt/QtWindowHost.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <cmath>

#include "platform/qt/KeyMapping.h"

namespace platform {

namespace {

int32_t Coordinate(qreal value) {
    return static_cast<int32_t>(std::floor(value));
}

}  // namespace

QtWindowHost::QtWindowHost(Window& window, QWidget* parent) : QWidget(parent), m_window(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves arrive with no button down too, as the platform reports them.
    setMouseTracking(true);
    ResizeBuffer();
    m_window.AttachHost(this);
    qApp->installEventFilter(this);
}

QtWindowHost::~QtWindowHost() {
    if (m_window.Host() == this)
        m_window.AttachHost(nullptr);
}

Rect QtWindowHost::ClientRect() const {
    return Rect{0, 0, m_pixels.Width(), m_pixels.Height()};
}

void QtWindowHost::Invalidate() {
    m_invalid = true;
    if (!m_painting)
        update();
}

void QtWindowHost::ShowPixels(const Rect& area) {
    // Only the area: the rest of the widget stays as the window system holds it.
    const QRect changed = QRect(area.left, area.top, area.Width(), area.Height()) & rect();
    if (!changed.isEmpty())
        update(changed);
}

void QtWindowHost::paintEvent(QPaintEvent* event) {
    // A paint may invalidate again (a state text, a remade surface): paint once more after it, a few
    // times at most, so a window that invalidates in every paint cannot hold the loop.
    bool painted = false;
    for (int pass = 0; pass < 4 && m_invalid; ++pass) {
        m_invalid = false;
        m_painting = true;
        m_window.OnPaint();
        m_painting = false;
        painted = true;
    }
    if (m_invalid)
        update();
    // The window painted all of the buffer, but this event may cover only what a frame changed.
    if (painted && event->region() != QRegion(rect()))
        update(QRegion(rect()) - event->region());

    QPainter painter(this);
    // Nearest pixels only: a remote pixel enlarged to a device pixel block stays crisp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const qreal scale = BufferScale();
    const QRect buffer = QRectF(0, 0, m_pixels.Width() / scale, m_pixels.Height() / scale).toAlignedRect();
    if (!m_pixels.IsEmpty()) {
        QImage image(reinterpret_cast<const uchar*>(m_pixels.Pixels()), m_pixels.Width(), m_pixels.Height(),
                     m_pixels.Width() * static_cast<int>(sizeof(uint32_t)), QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        // Rectangle by rectangle: a frame that changed two corners copies those, not the box around them.
        for (const QRect& part : event->region()) {
            const QRect area = part & buffer;
            if (area.isEmpty())
                continue;
            const QRectF source(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale);
            painter.drawImage(QRectF(area), image, source);
        }
    }
    // Only when the buffer could not follow the size: the widget is opaque, every pixel must be painted.
    for (const QRect& uncovered : event->region() - QRegion(buffer))
        painter.fillRect(uncovered, Qt::black);
}

void QtWindowHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ResizeBuffer();
    m_window.OnSize(m_pixels.Width(), m_pixels.Height());
    // The buffer was made afresh: the whole window is to be painted again.
    m_invalid = true;
}

qreal QtWindowHost::BufferScale() const {
    return m_devicePixels ? devicePixelRatioF() : 1.0;
}

void QtWindowHost::ResizeBuffer() {
    const qreal scale = BufferScale();
    m_pixels.Resize(static_cast<int32_t>(std::lround(width() * scale)),
                    static_cast<int32_t>(std::lround(height() * scale)));
}

void QtWindowHost::SetDevicePixels(bool devicePixels) {
    if (devicePixels == m_devicePixels)
        return;
    m_devicePixels = devicePixels;
    ResizeBuffer();
    m_window.OnSize(m_pixels.Width(), m_pixels.Height());
    Invalidate();
}

int32_t QtWindowHost::BufferCoordinate(qreal logical) const {
    return Coordinate(logical * BufferScale());
}

void QtWindowHost::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_window.OnLButtonDown(BufferCoordinate(event->position().x()), BufferCoordinate(event->position().y()));
}

// The window knows no double clicks: the second click is one more press.
void QtWindowHost::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void QtWindowHost::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_window.OnLButtonUp(BufferCoordinate(event->position().x()), BufferCoordinate(event->position().y()));
}

void QtWindowHost::mouseMoveEvent(QMouseEvent* event) {
    m_window.OnMouseMove(BufferCoordinate(event->position().x()), BufferCoordinate(event->position().y()));
}

void QtWindowHost::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    m_window.OnKillFocus();
}

// Keys are taken here, before the widget's own event handling, because that is where Qt moves the focus
// with Tab and Backtab; shortcuts are held off by accepting their override.
bool QtWindowHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched != this || !hasFocus())
        return false;
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            if (!m_inputEnabled)
                return false;
            event->accept();
            return true;
        case QEvent::KeyPress: {
            const auto& key = *static_cast<QKeyEvent*>(event);
            if (IsMenuKey(key)) {
                if (!key.isAutoRepeat()) {
                    m_menuKeyDown = true;
                    // A copy: the handler may replace itself.
                    const std::function<void()> handler = m_menuKeyHandler;
                    handler();
                }
                return true;
            }
            return m_inputEnabled && PreTranslateKeyPress(key);
        }
        case QEvent::KeyRelease: {
            const auto& key = *static_cast<QKeyEvent*>(event);
            if (m_menuKeyDown && key.key() == Qt::Key_F8) {
                m_menuKeyDown = key.isAutoRepeat();
                return true;
            }
            return m_inputEnabled && PreTranslateKeyRelease(key);
        }
        default:
            return false;
    }
}

bool QtWindowHost::IsMenuKey(const QKeyEvent& event) const {
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    return m_menuKeyHandler && event.key() == Qt::Key_F8 && held == Qt::NoModifier;
}

void QtWindowHost::SetInputEnabled(bool enabled) {
    m_inputEnabled = enabled;
    // On, the parent's pointer again: the window sets none of its own while it takes input.
    if (enabled)
        unsetCursor();
    else
        setCursor(Qt::ArrowCursor);
}

void QtWindowHost::SendKeyStroke(Qt::Key key) {
    if (!m_inputEnabled)
        return;
    QPointer<QtWindowHost> alive(this);
    const QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    PreTranslateKeyPress(press);
    if (!alive)
        return;
    const QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    PreTranslateKeyRelease(release);
}

bool QtWindowHost::PreTranslateKeyPress(const QKeyEvent& event) {
    const int key = event.key();
    const bool system = IsSystemKey(key, event.modifiers());
    const KeyMessage down{system ? KeyMessageKind::SysKeyDown : KeyMessageKind::KeyDown,
                          VirtualKeyFromQt(key, event.modifiers()), event.isAutoRepeat()};
    QPointer<QtWindowHost> alive(this);
    if (m_window.PreTranslateKey(down))
        return true;
    if (!alive)
        return true;
    // Passed on: navigation keys and system keys go on to Qt and type nothing.
    if (system || IsNavigationKey(key))
        return false;
    const std::vector<uint32_t> characters = CharacterCodes(key, event.modifiers(), event.text());
    if (characters.empty())
        return false;
    // The characters are the key's effect: once the window has taken them nothing else may act on the key.
    bool consumed = false;
    for (uint32_t character : characters) {
        consumed =
            m_window.PreTranslateKey(KeyMessage{KeyMessageKind::Char, character, event.isAutoRepeat()}) ||
            consumed;
        if (!alive)
            return true;
    }
    return consumed;
}

bool QtWindowHost::PreTranslateKeyRelease(const QKeyEvent& event) {
    // X11 reports a held key as release and press pairs; the press alone stands for the repeat.
    if (event.isAutoRepeat())
        return true;
    const int key = event.key();
    const KeyMessage up{
        IsSystemKey(key, event.modifiers()) ? KeyMessageKind::SysKeyUp : KeyMessageKind::KeyUp,
        VirtualKeyFromQt(key, event.modifiers()), false};
    return m_window.PreTranslateKey(up);
}

}  // namespace platform
