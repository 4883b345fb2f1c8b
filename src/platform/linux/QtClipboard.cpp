/*
 * Reads and writes the desktop's CLIPBOARD selection through QClipboard. Every method returns
 * false or an empty value when the application object is not a QGuiApplication.
 */
#include "platform/linux/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace sorvel {

namespace {
QClipboard* systemClipboard() {
    // QGuiApplication::clipboard needs a GUI application; checking the instance's type lets these
    // methods run under a plain QCoreApplication as well.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}
}  // namespace

void QtClipboard::clear() {
    if (QClipboard* clipboard = systemClipboard())
        clipboard->clear(QClipboard::Clipboard);
}

bool QtClipboard::setText(const QString& text) {
    QClipboard* clipboard = systemClipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text, QClipboard::Clipboard);
    // The write is local (we become the owner), so reading back tells whether it took.
    return clipboard->text(QClipboard::Clipboard) == text;
}

QString QtClipboard::text() const {
    QClipboard* clipboard = systemClipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

bool QtClipboard::setImage(const QImage& image) {
    QClipboard* clipboard = systemClipboard();
    // A null image is refused rather than written, since the read-back below could not tell it
    // apart from a failed write.
    if (!clipboard || image.isNull())
        return false;
    clipboard->setImage(image, QClipboard::Clipboard);
    // Success is judged by whether any image reads back, not by comparing pixels.
    return !clipboard->image(QClipboard::Clipboard).isNull();
}

QImage QtClipboard::image() const {
    QClipboard* clipboard = systemClipboard();
    return clipboard ? clipboard->image(QClipboard::Clipboard) : QImage();
}

}  // namespace sorvel
