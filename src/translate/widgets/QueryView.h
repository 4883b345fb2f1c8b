#pragma once

#include "translate/widgets/WidgetLook.h"

#include <functional>

class QAbstractScrollArea;

namespace sorvel {

class ImageButton;
class TextView;

// The editable query box: a text view over a strip with a copy button. Return (without Shift, whatever other
// modifiers are held) asks the owner to act through enterActionBlock and inserts nothing; Shift+Return breaks
// the line.
class QueryView : public LayerView {
  public:
    using Block = std::function<void(QueryView*)>;

    explicit QueryView(QWidget* parent = nullptr);

    // The text view scrolls itself: it is also the scroll view.
    QAbstractScrollArea* scrollView() const;
    TextView* textView() const { return textView_; }
    ImageButton* textCopyButton() const { return textCopyButton_; }

    void setAudioActionBlock(Block block) { audioActionBlock_ = std::move(block); }
    void setCopyActionBlock(Block block) { copyActionBlock_ = std::move(block); }
    void setEnterActionBlock(Block block) { enterActionBlock_ = std::move(block); }
    const Block& audioActionBlock() const { return audioActionBlock_; }
    const Block& copyActionBlock() const { return copyActionBlock_; }
    const Block& enterActionBlock() const { return enterActionBlock_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TextView* textView_ = nullptr;
    ImageButton* textCopyButton_ = nullptr;
    Block audioActionBlock_;
    Block copyActionBlock_;
    Block enterActionBlock_;
};

// The strip under a text view that holds its copy button, shared by the query box and the plain result view.
namespace TextStrip {
constexpr int kHeight = 36;
constexpr int kButtonLeft = 12;
constexpr int kButtonBottom = 6;
constexpr int kButtonSize = 26;
// The copy button of a text view's strip: image "copy", tool tip "复制".
ImageButton* makeCopyButton(QWidget* parent, std::function<void()> pressed);
// Places the text view above the strip and the button in it.
void layOut(QWidget* view, QWidget* textView, QWidget* button);
}  // namespace TextStrip

}  // namespace sorvel
