/*
 * Runs a drag on one screen's frozen picture. A left press records the snapped global pointer and
 * calls the start block. Each move then updates the end point, the translucent selection and the
 * magnifier. A left release gives the end block a null image or the cut selection. Positions come
 * from QCursor::pos, not from the event, so they follow the pointer even outside this window. Snip
 * moves the magnifier between screens with showAndUpdateFocusView and hiddenFocusView.
 */
#include "translate/snip/SnipViewController.h"

#include "platform/Log.h"
#include "translate/capture/RegionGeometry.h"
#include "translate/snip/SnipFocusView.h"
#include "translate/snip/SnipGeometry.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace sorvel {

namespace {
// Calls a copy of the block: the block may end the snip, which clears the blocks of this view.
template <class Block, class... Arguments>
void callBlock(const Block& block, const Arguments&... arguments) {
    // An empty block is skipped. The copy is what is tested and called, not the member.
    if (Block copy = block) {
        copy(arguments...);
    }
}
}  // namespace

SnipViewController::SnipViewController(QScreen* screen, const QImage& image, QWidget* parent)
    : QWidget(parent), screen_(screen), image_(image) {
    // The paint handler covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves without a button held, but they only act once a drag has started.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    rectView_ = new QWidget(this);
    rectView_->setAttribute(Qt::WA_StyledBackground);
    rectView_->setStyleSheet("background: rgba(0, 122, 255, 51); border: 1px solid #007AFF;");
    // Both overlays let the mouse through, so presses and releases always reach this widget.
    rectView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    rectView_->setGeometry(QRect());
    focusView_ = new SnipFocusView(this);
    focusView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    focusView_->hide();
}

QRect SnipViewController::screenFrame() const {
    // screen_ is a QPointer. Once the screen is gone, the widget's own global rectangle is used as
    // the frame.
    return screen_ ? screen_->geometry() : QRect(mapToGlobal(QPoint(0, 0)), size());
}

void SnipViewController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The picture, at device pixels, is scaled into the widget's rectangle in points.
    painter.drawImage(rect(), image_);
}

void SnipViewController::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    KXLog("鼠标按下 %1", window()->objectName());
    isStart_ = true;
    // A global start matches the global corners that selectionRect expects.
    startPoint_ = SnipGeometry::snapped(QCursor::pos());
    callBlock(startBlock_);
}

void SnipViewController::mouseMoveEvent(QMouseEvent*) {
    if (isStart_) {
        endPoint_ = SnipGeometry::snapped(QCursor::pos());
        updateRectFrame();
        updateFocusFrame();
    }
}

void SnipViewController::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    KXLog("鼠标起来 %1", window()->objectName());
    // A release with no press on this view, such as a drag begun on another screen, is ignored.
    if (!isStart_) {
        return;
    }
    isStart_ = false;
    // A 4 x 200 selection, for example, is too small: the end block gets a null image and the
    // completion sees a cancel.
    if (targetRect_.width() < SnipGeometry::kSmallestSelection ||
        targetRect_.height() < SnipGeometry::kSmallestSelection) {
        callBlock(endBlock_, QImage());
        return;
    }
    callBlock(endBlock_, cropAtDevicePixels(image_, targetRect_));
}

void SnipViewController::clearBlocks() {
    startBlock_ = nullptr;
    endBlock_ = nullptr;
}

void SnipViewController::updateRectFrame() {
    targetRect_ = SnipGeometry::selectionRect(startPoint_, endPoint_, screenFrame());
    rectView_->setGeometry(targetRect_);
}

void SnipViewController::updateFocusFrame() {
    // A hidden magnifier, on a window that is not current, is not updated.
    if (focusView_->isHidden()) {
        return;
    }
    const QPoint point = SnipGeometry::focusPoint(QCursor::pos(), screenFrame());
    focusView_->setGeometry(SnipGeometry::focusViewFrame(point, size()));
    focusView_->setLocationText(SnipGeometry::locationText(point));
    // Before a drag begins, the size reads zero.
    focusView_->setSizeText(SnipGeometry::sizeText(isStart_ ? targetRect_.size() : QSize(0, 0)));
    focusView_->setPicture(SnipGeometry::focusImage(image_, point));
    focusView_->raise();
}

void SnipViewController::showAndUpdateFocusView() {
    focusView_->show();
    updateFocusFrame();
}

void SnipViewController::hiddenFocusView() {
    focusView_->hide();
}

}  // namespace sorvel
