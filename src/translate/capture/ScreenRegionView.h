#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>

namespace sorvel {

// Fills the capture overlay: shows the frozen picture of the screen dimmed, follows the left mouse button,
// draws the rectangle being dragged (light fill, red outline) and, when the button is released over a
// rectangle with a width and a height, cuts that rectangle out of the frozen picture at device pixels and
// hands it with the drag's two points (in the view's points) to `completion`.
class ScreenRegionView : public QWidget {
  public:
    using Completion = std::function<void(const QImage& picture, QPoint startPoint, QPoint endPoint)>;

    ScreenRegionView(const QImage& frozenPicture, const QRect& frame, QWidget* parent = nullptr);

    void setCompletion(Completion completion) { completion_ = std::move(completion); }
    QPoint startPoint() const { return startPoint_; }
    QPoint endPoint() const { return endPoint_; }
    const QImage& frozenPicture() const { return frozenPicture_; }

    // The picture of a rectangle of the screen as it was when the view was made.
    QImage captureBackgroundImage(const QRect& rect) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage frozenPicture_;
    Completion completion_;
    QPoint startPoint_;
    QPoint endPoint_;
};

}  // namespace sorvel
