#pragma once

#include "translate/models/TranslateResult.h"
#include "translate/widgets/WidgetLook.h"

#include <functional>
#include <vector>

namespace sorvel {

// A single word's dictionary card: pronunciations with play buttons, meanings by part of speech, word forms
// and related words as clickable words, and the plain translated lines at the bottom. Pressing a play button
// or a word only calls the owner's block with the pronunciation address or the word.
class WordResultView : public LayerView {
  public:
    using PlayAudioBlock = std::function<void(WordResultView*, const QString& speakURL)>;
    using SelectWordBlock = std::function<void(WordResultView*, const QString& word)>;

    explicit WordResultView(QWidget* parent = nullptr);

    // Replaces every row by the rows of `result`.
    void refreshWithResult(const TranslateResult& result);

    const TranslateResult& result() const { return result_; }
    void setPlayAudioBlock(PlayAudioBlock block) { playAudioBlock_ = std::move(block); }
    void setSelectWordBlock(SelectWordBlock block) { selectWordBlock_ = std::move(block); }

    // The rows' elements in the order they were made, for their owner and for tests.
    const std::vector<QWidget*>& rowElements() const { return elements_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* label(const QString& text, const char* light, const char* dark);
    QWidget* wrappingLabel(const QString& text);
    QWidget* clickableWord(const QString& word);
    QWidget* playButton(const QString& speakURL);
    // Places the rows at `width` and answers the height they need (their bottom plus 12).
    int placeRows(int width, bool apply) const;

    TranslateResult result_;
    PlayAudioBlock playAudioBlock_;
    SelectWordBlock selectWordBlock_;
    std::vector<QWidget*> elements_;
};

}  // namespace sorvel
