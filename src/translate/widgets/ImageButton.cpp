/*
 * Makes a flat, focusless push button with a pointing cursor that draws only its icon, loaded from
 * the path Resources builds for a name.
 */
#include "translate/widgets/ImageButton.h"

#include "platform/Resources.h"

#include <QIcon>

namespace sorvel {

ImageButton::ImageButton(QWidget* parent) : QPushButton(parent) {
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; }"));
}

void ImageButton::setImageNamed(const QString& name) {
    setIcon(QIcon(Resources::imagePath(name)));
}

}  // namespace sorvel
