#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QScreen;

namespace sorvel {

class SnipFocusView;

// The content of one snip window: the frozen picture of its screen, the selection being dragged over it
// and the magnifier next to the pointer. On release it cuts the selection out of the frozen picture at the
// screen's full pixel resolution and hands it (or nothing, for a selection under 5 points) to `endBlock`.
// Pointer positions are read from the system in global coordinates, so a drag that leaves the screen is cut
// at its edge.
class SnipViewController : public QWidget {
  public:
    SnipViewController(QScreen* screen, const QImage& image, QWidget* parent = nullptr);

    void setStartBlock(std::function<void()> block) { startBlock_ = std::move(block); }
    void setEndBlock(std::function<void(const QImage& image)> block) { endBlock_ = std::move(block); }

    void clearBlocks();

    bool isStart() const { return isStart_; }
    QRect targetRect() const { return targetRect_; }
    SnipFocusView* focusView() const { return focusView_; }
    QWidget* rectView() const { return rectView_; }
    const QImage& image() const { return image_; }

    void updateRectFrame();
    void updateFocusFrame();
    void showAndUpdateFocusView();
    void hiddenFocusView();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QRect screenFrame() const;

    bool isStart_ = false;
    QPointer<QScreen> screen_;
    QImage image_;
    std::function<void()> startBlock_;
    std::function<void(const QImage&)> endBlock_;
    QWidget* rectView_ = nullptr;
    SnipFocusView* focusView_ = nullptr;
    QPoint startPoint_;
    QPoint endPoint_;
    QRect targetRect_;
};

}  // namespace sorvel
