/*
 * Builds the magnifier card once, with fixed geometry: a 100 x 100 picture at the top under a
 * cross-hair, then two small labels below it for the location and the size. The setters only swap
 * label contents. Placing the card and choosing its picture are left to SnipViewController through
 * SnipGeometry.
 */
#include "translate/snip/SnipFocusView.h"

#include "translate/snip/SnipGeometry.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPixmap>

namespace sorvel {

namespace {
const QColor kPanelColour("#007AFF");

// Makes a white 10-pixel label sized to its text. The setters call adjustSize again after each
// change because the text width varies.
QLabel* textField(const QString& text, QWidget* parent) {
    auto* field = new QLabel(text, parent);
    QFont font = field->font();
    font.setPixelSize(10);
    field->setFont(font);
    field->setStyleSheet("color: white; background: transparent;");
    field->adjustSize();
    return field;
}
}  // namespace

SnipFocusView::SnipFocusView(QWidget* parent) : QWidget(parent) {
    setup();
}

QSize SnipFocusView::expectSize() {
    return SnipGeometry::kFocusSize;
}

void SnipFocusView::setup() {
    resize(expectSize());
    setObjectName("SnipFocusView");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QString("#SnipFocusView { background: %1; border: 1px solid white; }").arg(kPanelColour.name()));
    // A black shadow at 20 percent opacity (51 of 255) with no offset, so it spreads evenly on
    // every side.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 51));
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 0);
    setGraphicsEffect(shadow);

    imageView_ = new QLabel(this);
    imageView_->setGeometry(0, 0, 100, 100);
    imageView_->setStyleSheet("background: white;");
    // The 20-point square arrives at device pixels, and scaling it into 100 x 100 enlarges it five
    // times in points.
    imageView_->setScaledContents(true);
    // The cross-hair, in the panel's colour, over the enlarged picture.
    for (const QRect& line : {QRect(0, 50, 100, 1), QRect(50, 0, 1, 100)}) {
        auto* hair = new QWidget(imageView_);
        hair->setGeometry(line);
        hair->setAttribute(Qt::WA_StyledBackground);
        hair->setStyleSheet(QString("background: %1;").arg(kPanelColour.name()));
    }

    // The labels start with texts for a zero point and size so their first adjustSize gives them a
    // height. The location label sits 2 pixels under the picture.
    locationTextField_ = textField(SnipGeometry::locationText({0, 0}), this);
    locationTextField_->move(5, 100 + 2);
    sizeTextFiled_ = textField(SnipGeometry::sizeText({0, 0}), this);
    sizeTextFiled_->move(5, locationTextField_->geometry().bottom() + 1);
}

void SnipFocusView::setPicture(const QImage& picture) {
    imageView_->setPixmap(QPixmap::fromImage(picture));
}

void SnipFocusView::setLocationText(const QString& text) {
    locationTextField_->setText(text);
    locationTextField_->adjustSize();
}

void SnipFocusView::setSizeText(const QString& text) {
    sizeTextFiled_->setText(text);
    sizeTextFiled_->adjustSize();
}

}  // namespace sorvel
