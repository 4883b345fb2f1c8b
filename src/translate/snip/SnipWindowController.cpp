/*
 * Owns one screen's snip window and its view. captureWithScreen grabs the picture, builds the
 * window at the screen's frame with the view filling it, and forwards the view's blocks to the
 * ones Snip set, passing this controller along. close, which the destructor also runs, detaches
 * the blocks and defers the window's deletion.
 */
#include "translate/snip/SnipWindowController.h"

#include "platform/Log.h"
#include "platform/ScreenGrabber.h"
#include "platform/Seam.h"
#include "translate/snip/SnipViewController.h"
#include "translate/snip/SnipWindow.h"

#include <QScreen>

namespace sorvel {

SnipWindowController::SnipWindowController() = default;

SnipWindowController::~SnipWindowController() {
    close();
}

QImage SnipWindowController::screenshot(QScreen* screen) {
    const QRect frame = screen->geometry();
    KXLog("screenshot: {{%1, %2}, {%3, %4}}", frame.x(), frame.y(), frame.width(), frame.height());
    // The picture comes from whichever ScreenGrabber the Seam holds.
    return Seam<ScreenGrabber>::get().grabScreen(screen);
}

void SnipWindowController::captureWithScreen(QScreen* screen) {
    const QImage picture = screenshot(screen);
    // The window has no parent; close frees it, and the view goes with it as its child.
    window_ = new SnipWindow(screen->geometry());
    window_->setScreen(screen);
    snipViewController_ = new SnipViewController(screen, picture, window_);
    snipViewController_->setGeometry(QRect(QPoint(0, 0), screen->geometry().size()));
    // The blocks are called through copies: the end block ends the snip, which drops this controller.
    snipViewController_->setStartBlock([this] {
        if (auto block = startBlock_) {
            block(this);
        }
    });
    snipViewController_->setEndBlock([this](const QImage& image) {
        if (auto block = endBlock_) {
            block(this, image);
        }
    });
    window_->show();
}

void SnipWindowController::close() {
    if (window_) {
        // Blocks are cleared first, so no event during teardown can reach Snip through this
        // controller.
        snipViewController_->clearBlocks();
        window_->hide();
        window_->deleteLater();
        window_ = nullptr;
        snipViewController_ = nullptr;
    }
}

}  // namespace sorvel
