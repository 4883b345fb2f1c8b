/*
 * Places the one translation panel at the pointer and routes the program's ways of starting a
 * translation into the panel's content. The constructor builds the window, then the content with
 * its link back to the window, then the selection watcher. Selection and typed-input requests
 * first remember the other program's front window, so activeLastFrontmostApplication can later
 * hand the focus back. They then show the panel unless it is pinned and on screen, and pass the
 * work to the content. Selected text arrives through a callback, so the callback first checks that
 * the window still exists.
 */
#include "translate/panel/TranslateWindowController.h"

#include "platform/Seam.h"
#include "platform/SharedInstance.h"
#include "translate/engines/Translate.h"
#include "translate/panel/Selection.h"
#include "translate/panel/TranslateViewController.h"
#include "translate/panel/TranslateWindow.h"
#include "translate/preferences/Configuration.h"

#include <QApplication>
#include <QPointer>

namespace sorvel {

TranslateWindowController& TranslateWindowController::shared() {
    return SharedInstance<TranslateWindowController>::get();
}

TranslateWindowController::TranslateWindowController(std::vector<std::unique_ptr<Translate>> engines,
                                                     DesktopProbe desktop)
    : window_(std::make_unique<TranslateWindow>()), desktop_(std::move(desktop)) {
    // The content is built with its reference to the panel in place, since applying the fold state already
    // resizes the panel.
    auto* content = new TranslateViewController(std::move(engines), desktop_);
    content->setWindow(window_.get());
    window_->setContentView(content);
    // Passing 0 keeps the query box at its present height while the panel's height is fitted to
    // the content.
    content->resizeWindowWithQueryViewExpectHeight(0);
    viewController_ = content;
    // Watches the presses from now on, so the first drag's selection is told from an older one.
    selection_ = std::make_unique<Selection>();
}

TranslateWindowController::~TranslateWindowController() = default;

void TranslateWindowController::showAtMouseLocation() {
    // This is set before the screen check, so a pointer outside every screen still counts as a
    // showing for ensureShowAtMouseLocation.
    hadShow_ = true;
    const QPointF pointer = desktop_.pointer();
    const QList<ScreenArea> screens = desktop_.screens();
    const std::optional<qsizetype> screen = screenIndexAtPoint(pointer, screens);
    if (!screen) {
        return;
    }
    // The corner depends on the panel's present size, so a resize made before this call changes
    // where the panel lands.
    const QPointF topLeft = panelTopLeftAtPointer(pointer, window_->size(), screens[*screen].visibleFrame);
    window_->move(topLeft.toPoint());
    window_->show();
    // Raising and activating give the panel the keyboard focus, which rerty checks before it
    // retries.
    window_->raise();
    window_->activateWindow();
}

void TranslateWindowController::ensureShowAtMouseLocation() {
    // A pinned panel already on screen stays where the user put it.
    if (hadShow_ && window_->isVisible() && Configuration::shared().isPin()) {
        return;
    }
    showAtMouseLocation();
}

void TranslateWindowController::saveFrontmostApplication() {
    if (const std::optional<FrontWindowId> front = Seam<FrontWindow>::get().current()) {
        lastFrontmostApplication_ = front;
    }
}

void TranslateWindowController::activeLastFrontmostApplication() {
    FrontWindow& windows = Seam<FrontWindow>::get();
    if (lastFrontmostApplication_ && windows.isAlive(*lastFrontmostApplication_)) {
        windows.activate(*lastFrontmostApplication_);
    }
    // The window is forgotten even when it is gone or activation was skipped, so a second call
    // does nothing.
    lastFrontmostApplication_.reset();
}

void TranslateWindowController::selectionTranslate() {
    saveFrontmostApplication();
    // The QPointer becomes null if the panel window is destroyed before the selection arrives, and
    // the callback then does nothing.
    QPointer<QWidget> alive(window_.get());
    selection_->getText([this, alive](const QString& text) {
        if (!alive) {
            return;
        }
        if (!text.isEmpty()) {
            ensureShowAtMouseLocation();
            viewController_->translateText(text);
            return;
        }
        // Without text the panel is not brought forward; only its content shows the no-selection
        // message, and the query box's height constraint is reset.
        viewController_->resetWithState(kNoSelectionState);
        viewController_->resetQueryViewHeightConstraint();
    });
}

void TranslateWindowController::hidden() {
    window_->hide();
}

void TranslateWindowController::close() {
    window_->close();
}

void TranslateWindowController::inputTranslate() {
    saveFrontmostApplication();
    // The stored preference and the content are both unfolded, so the query box is open for
    // typing.
    Configuration::shared().setIsFold(false);
    viewController_->updateFoldState(false);
    viewController_->resetWithState(kInputHelpState);
    ensureShowAtMouseLocation();
    // Raised and activated again because ensureShowAtMouseLocation does neither for a pinned panel
    // that is already visible.
    window_->raise();
    window_->activateWindow();
}

void TranslateWindowController::rerty() {
    // A retry happens only while the panel itself is the active window; with another window active
    // the call does nothing.
    if (QApplication::activeWindow() == window_.get()) {
        viewController_->retry();
    }
}

}  // namespace sorvel
