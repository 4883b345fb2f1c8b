#include "voice/windows/RecognisedTextModel.h"

namespace sorvel {

void RecognisedTextModel::clear() {
    text_.clear();
    lastPartial_.clear();
    lastPartialStart_ = -1;
    startIndex_ = 0;
}

void RecognisedTextModel::replacePartial(const QString& text) {
    // Only the span that the previous partial took is replaced: other, earlier occurrences of the same words
    // are text the user already said. When the span no longer holds the partial, the new one goes at the end.
    const bool spanHoldsPartial = !lastPartial_.isEmpty() && lastPartialStart_ >= 0 &&
                                  QStringView(text_).mid(lastPartialStart_).startsWith(lastPartial_);
    if (spanHoldsPartial) {
        text_.replace(lastPartialStart_, lastPartial_.size(), text);
        putPartialAt(lastPartialStart_, text);
    } else {
        appendPartial(text);
    }
}

void RecognisedTextModel::appendPartial(const QString& text) {
    const qsizetype position = text_.size();
    text_.append(text);
    putPartialAt(position, text);
}

void RecognisedTextModel::continueWith(const QString& text) {
    const qsizetype settled = std::min<qsizetype>(startIndex_, text_.size());
    text_ = text_.left(settled) + text;
    // The text after the settled part was rewritten as a whole: the previous partial has no span any more.
    lastPartialStart_ = -1;
}

void RecognisedTextModel::confirm() {
    startIndex_ = text_.size();
}

void RecognisedTextModel::putPartialAt(qsizetype position, const QString& partial) {
    lastPartial_ = partial;
    lastPartialStart_ = position;
}

}  // namespace sorvel
