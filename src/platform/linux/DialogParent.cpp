/*
 * Picks the first visible top-level window in the order QApplication lists them, or null when none
 * is shown.
 */
#include "platform/linux/DialogParent.h"

#include <QApplication>
#include <QWidget>

namespace sorvel {

QWidget* firstShownWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow()) {
            return widget;
        }
    }
    return nullptr;
}

}  // namespace sorvel
