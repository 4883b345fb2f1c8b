/*
 * Sets up the panel's text view and a text style that other documents can share. applyTextStyle
 * puts the font, a zero document margin, root-frame insets and the paragraph format on a document.
 * The constructor and setString apply that style to the view's own document, and the two MIME
 * overrides narrow paste and drop to plain text.
 */
#include "translate/widgets/TextView.h"

#include "translate/widgets/WidgetLook.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>

namespace sorvel {

namespace {
QTextBlockFormat paragraphStyle() {
    QTextBlockFormat format;
    // Proportional 120 means 1.2 times the normal line height.
    format.setLineHeight(120, QTextBlockFormat::ProportionalHeight);
    format.setBottomMargin(5);
    format.setAlignment(Qt::AlignLeft);
    return format;
}
}  // namespace

TextView::TextView(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setFont(systemFontOfSize(14));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    followColorPair(this, QPalette::Text, "#333333", "#FFFFFF");
    applyTextStyle(document(), font());
}

void TextView::applyTextStyle(QTextDocument* document, const QFont& font) {
    document->setDefaultFont(font);
    document->setDocumentMargin(0);
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    frame.setLeftMargin(kHorizontalInset);
    frame.setRightMargin(kHorizontalInset);
    frame.setTopMargin(kVerticalInset);
    frame.setBottomMargin(kVerticalInset);
    document->rootFrame()->setFrameFormat(frame);
    // Merging over the whole document adds this style to each block and keeps the block's other
    // settings.
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(paragraphStyle());
}

QString TextView::string() const {
    return toPlainText();
}

void TextView::setString(const QString& text) {
    setPlainText(text);
    // setPlainText replaces every block, so the style is merged again.
    applyTextStyle(document(), font());
}

bool TextView::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() || source->hasHtml();
}

void TextView::insertFromMimeData(const QMimeData* source) {
    // Only the text: styled content from web pages or word processors arrives in the view's own font.
    QString text;
    if (source->hasText())
        text = source->text();
    else if (source->hasHtml())
        text = QTextDocumentFragment::fromHtml(source->html()).toPlainText();
    if (text.isEmpty())
        return;
    // Line separators, paragraph separators and CRLF all become line feeds, so "a\r\nb" becomes
    // "a\nb".
    text.replace(QChar::LineSeparator, '\n').replace(QChar::ParagraphSeparator, '\n').replace("\r\n", "\n");
    QTextCursor cursor = textCursor();
    cursor.insertText(text, QTextCharFormat());
    setTextCursor(cursor);
}

}  // namespace sorvel
