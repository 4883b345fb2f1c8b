#include "shell/windows/WindowParts.h"

#include "foundation/XRLLocalizedString.h"

#include <QLabel>
#include <QWidget>

namespace sorvel {

QLabel* makeWindowTitle(QWidget* window) {
    auto* title = new QLabel(window);
    QFont font = title->font();
    font.setPixelSize(18);
    font.setBold(true);
    title->setFont(font);
    return title;
}

QWidget* makeWindowPanel(QWidget* parent, const QString& objectName) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(objectName);
    panel->setAttribute(Qt::WA_StyledBackground);
    return panel;
}

QString windowText(const char* source) {
    return XRLLocalizedString::xrlAppLocalizedString(QString::fromUtf8(source));
}

}  // namespace sorvel
