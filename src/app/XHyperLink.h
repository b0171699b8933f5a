#pragma once
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/EventBackend.h"

// A static text that behaves as a web link: link, visited and hover colours, underlined while the
// pointer is over it, a hand cursor, the address as its tooltip, and a click that opens the address with
// the desktop's URL handler.
class CXHyperLink : public QLabel {
    Q_OBJECT
  public:
    static constexpr uint32_t HOVER_TIMER_PERIOD_MS = 100;
    // m_nUnderline: underline only while hovering, or always.
    static constexpr int32_t UNDERLINE_HOVER = -1;
    static constexpr int32_t UNDERLINE_ALWAYS = 1;

    explicit CXHyperLink(QWidget* parent = nullptr);
    ~CXHyperLink() override;
    CXHyperLink(const CXHyperLink&) = delete;
    CXHyperLink& operator=(const CXHyperLink&) = delete;

    // Stores the address and shows it as the tooltip; the window is fitted to its text again.
    void SetURL(const QString& url);
    const QString& GetURL() const { return m_strURL; }
    // Sets the text shown and fits the window to it.
    void SetWindowText(const QString& text);
    void SetVisited(bool visited);
    bool GetVisited() const { return m_bVisited; }
    bool IsOverControl() const { return m_bOverControl; }
    bool IsHoverTimerRunning() const { return m_nTimerId != 0; }
    // The colour the text is drawn in now.
    QColor CurrentTextColour() const;

    // Opens the address with the desktop's handler. An empty address opens nothing and counts as success.
    static bool GotoURL(const QString& url);
    // What a failed open sounds; tests replace it.
    std::function<void()> m_beep;

    const QColor m_crLink{0, 0, 238};
    const QColor m_crVisited{85, 26, 139};
    const QColor m_crHover{255, 0, 0};
    // Invalid: the dialog's own background.
    QColor m_crBackground;
    int32_t m_nUnderline = UNDERLINE_HOVER;
    bool m_bAdjustToFit = true;

  signals:
    // After every click, with what the open gave.
    void Opened(bool success);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void OnPointerOver();
    void OnHoverTimer();
    void StopHoverTimer();
    void OnClicked();
    void PositionWindow();
    void MakeFonts();
    void SwitchFont(const QFont& newFont);

    bool m_bOverControl = false;
    bool m_bVisited = false;
    bool m_bSwitchingFont = false;
    QString m_strURL;
    QFont m_StdFont;
    QFont m_UnderlineFont;
    platform::TimerId m_nTimerId = 0;
};
