#include "foundation/PasteboardHelpers.h"

#include <QClipboard>
#include <QGuiApplication>

namespace sorvel {

bool mm_generalPasteboardSetString(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (text.isEmpty()) {
        return false;
    }
    clipboard->setText(text);
    return clipboard->text() == text;
}

}  // namespace sorvel
