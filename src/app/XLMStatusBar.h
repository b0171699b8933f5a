#pragma once
#include <QWidget>

class QSizeGrip;

// The bottom bar of a resizable layout dialog: a strip along the bottom of the client area with a top
// border and a size grip in its right corner. It covers the dialog's bottom margin and the strip the
// layout keeps free for it, so it never hides a control.
class CXLMStatusBar : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kControlId = 0xE801;

    explicit CXLMStatusBar(QWidget* parent);

    // Places the bar along the bottom of its parent, height pixels high, on top of its siblings.
    void PlaceAtBottom(int height);
    QSizeGrip* Grip() const { return m_grip; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QSizeGrip* m_grip;
};
