#pragma once
#include <QWidget>

// A picture control: paints one bitmap resource at its own size, centred on white. A control smaller than
// the bitmap crops it evenly on both sides.
class CImageStatic : public QWidget {
    Q_OBJECT
  public:
    explicit CImageStatic(int bitmapId, QWidget* parent = nullptr);

    int BitmapId() const { return m_nBitmapId; }
    // Where the bitmap's top-left corner lands in a client area of that size.
    static QPoint BitmapOrigin(const QSize& client, const QSize& bitmap);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int m_nBitmapId;
};
