#pragma once

#include <QString>

namespace sorvel {

// The source text of the recognised-text window and its editing rules, free of any window.
// A replacing partial text replaces the span where the previous partial text was put; when that span no
// longer holds it (the text changed since), the partial is appended instead. Settled characters (startIndex)
// stay when the screen-capture tool continues the text.
class RecognisedTextModel {
  public:
    void clear();

    // Result type 1: replace the previous partial text with `text`.
    void replacePartial(const QString& text);
    // Result type 2: append `text` as a new partial.
    void appendPartial(const QString& text);
    // Keeps the first startIndex characters and puts `text` after them.
    void continueWith(const QString& text);
    // Settles the whole text.
    void confirm();

    const QString& text() const { return text_; }
    const QString& lastPartial() const { return lastPartial_; }
    qint64 startIndex() const { return startIndex_; }

  private:
    void putPartialAt(qsizetype position, const QString& partial);

    QString text_;
    QString lastPartial_;              // the last partial text applied ("ortext")
    qsizetype lastPartialStart_ = -1;  // where it was put, -1 for nowhere
    qint64 startIndex_ = 0;
};

}  // namespace sorvel
