#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <optional>

namespace sorvel {

// A text with character formats over ranges of it; later ranges win where they overlap. The formats can be
// handed to a QTextLayout (setFormats) or applied to a document through a cursor.
struct AttributedString {
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

// The text with the font and the colour over its whole length; nothing when the text is empty or the font or
// the colour (an invalid QColor) is missing.
std::optional<AttributedString> mm_attributedStringWithString(const QString& text,
                                                              const std::optional<QFont>& font,
                                                              const QColor& color);
std::optional<AttributedString> mm_mutableAttributedStringWithString(const QString& text,
                                                                     const std::optional<QFont>& font,
                                                                     const QColor& color);

// Adds the font and/or the colour (whichever is given) over the range.
void mm_updateWithFont(AttributedString& string, const std::optional<QFont>& font, const QColor& color,
                       int start, int length);
// The same over the whole text.
void mm_updateWithFont(AttributedString& string, const std::optional<QFont>& font, const QColor& color);
// The same over every case-insensitive match of the pattern; a pattern that does not compile is logged and
// changes nothing.
void mm_updateWithFont(AttributedString& string, const std::optional<QFont>& font, const QColor& color,
                       const QString& pattern);

}  // namespace sorvel
