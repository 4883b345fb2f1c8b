/*
 * Builds AttributedString values by appending QTextLayout format ranges that carry a font, a
 * foreground colour or both. Only the range overload of mm_updateWithFont appends anything. The
 * whole-text and pattern overloads just work out ranges and pass them to it, and the constructors
 * check their inputs before doing the same. Formats therefore pile up in the order of the calls.
 */
#include "foundation/AttributedString.h"

#include "platform/Log.h"

#include <QRegularExpression>

namespace sorvel {

std::optional<AttributedString> mm_attributedStringWithString(const QString& text,
                                                              const std::optional<QFont>& font,
                                                              const QColor& color) {
    // The constructors need all three inputs, although the overloads below accept either a font or
    // a colour on its own.
    if (text.isEmpty() || !font || !color.isValid()) {
        return std::nullopt;
    }
    AttributedString string{text, {}};
    mm_updateWithFont(string, font, color);
    return string;
}

std::optional<AttributedString> mm_mutableAttributedStringWithString(const QString& text,
                                                                     const std::optional<QFont>& font,
                                                                     const QColor& color) {
    // Gives exactly what the immutable variant gives; the returned value is the caller's to change
    // either way.
    return mm_attributedStringWithString(text, font, color);
}

void mm_updateWithFont(AttributedString& string, const std::optional<QFont>& font, const QColor& color,
                       int start, int length) {
    // With no font and an invalid colour the format stays empty and is dropped, so passing
    // std::nullopt and QColor() appends nothing.
    QTextCharFormat format;
    if (font) {
        format.setFont(*font);
    }
    if (color.isValid()) {
        format.setForeground(color);
    }
    if (!format.isEmpty()) {
        // Ranges are stored as given; they are not clipped to the text length or merged with
        // earlier ranges.
        string.formats.append({start, length, format});
    }
}

void mm_updateWithFont(AttributedString& string, const std::optional<QFont>& font, const QColor& color) {
    // The size is narrowed to int because FormatRange holds int fields; for "abc" this gives start
    // 0 and length 3.
    mm_updateWithFont(string, font, color, 0, static_cast<int>(string.text.size()));
}

void mm_updateWithFont(AttributedString& string, const std::optional<QFont>& font, const QColor& color,
                       const QString& pattern) {
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid()) {
        KXLog("mm_updateWithFont:color:pattern: 正则匹配错误\nerror:%1", expression.errorString());
        return;
    }
    // globalMatch walks the matches from the start of the text; "A" over "banana" matches at
    // starts 1, 3 and 5, each of length 1, which appends three ranges.
    QRegularExpressionMatchIterator matches = expression.globalMatch(string.text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        mm_updateWithFont(string, font, color, static_cast<int>(match.capturedStart()),
                          static_cast<int>(match.capturedLength()));
    }
}

}  // namespace sorvel
