/*
 * Reads the PRIMARY selection's text and counts selection changes, so callers can compare two
 * changeCount values to learn that the selection moved without reading it.
 */
#include "platform/linux/QtPrimarySelection.h"

#include <QClipboard>
#include <QGuiApplication>

namespace sorvel {

QtPrimarySelection::QtPrimarySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Counts every selectionChanged signal from the moment of construction; the counter only
    // grows.
    connect(clipboard, &QClipboard::selectionChanged, this, [this] { ++changeCount_; });
}

QString QtPrimarySelection::text() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Where the platform has no selection, the text is empty.
    if (!clipboard->supportsSelection()) {
        return {};
    }
    return clipboard->text(QClipboard::Selection);
}

}  // namespace sorvel
