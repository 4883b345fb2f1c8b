#pragma once

#include <QTextEdit>

namespace sorvel {

// The panel's text view: 14-pixel text with a line height of 1.2 and 5 pixels between paragraphs, 8 pixels of
// inset at the sides and 12 above and below, and paste that always inserts plain text.
class TextView : public QTextEdit {
  public:
    static constexpr int kHorizontalInset = 8;
    static constexpr int kVerticalInset = 12;

    explicit TextView(QWidget* parent = nullptr);

    // The text; line breaks are line feeds.
    QString string() const;
    // Replaces the whole text; it takes the view's font and paragraph style.
    void setString(const QString& text);

    // The paragraph style, font and insets of the view, for a document that lays the same text out elsewhere.
    static void applyTextStyle(QTextDocument* document, const QFont& font);

  protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace sorvel
