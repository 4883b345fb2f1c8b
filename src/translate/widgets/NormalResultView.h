#pragma once

#include "translate/widgets/WidgetLook.h"

#include <QStringList>

#include <functional>

class QAbstractScrollArea;

namespace sorvel {

class ImageButton;
class TextView;

// The translated lines as one read-only, selectable text over a strip with a copy button. The text area is
// as high as its text needs, between 84 and 500 pixels; longer text scrolls.
class NormalResultView : public LayerView {
  public:
    using Block = std::function<void(NormalResultView*)>;
    // The height (pixels) that a text needs when laid out at a width; the real one lays it out in a throwaway
    // document with the text view's font and paragraph style.
    using Measurer = std::function<double(const QString& text, double width)>;
    // The width of the translation panel's window, for a refresh before the text view has its width from a
    // layout; 0 or less when the panel has none yet.
    using PanelWidth = std::function<double()>;

    static constexpr double kMinimumTextHeight = 84;
    static constexpr double kMaximumTextHeight = 500;

    explicit NormalResultView(QWidget* parent = nullptr);

    // Shows the lines, joined with line feeds, and sets the text area's height.
    void refreshWithStrings(const QStringList& strings);
    // The height of `text` at `width` in this view's text style.
    double heightForString(const QString& text, double width) const;

    QAbstractScrollArea* scrollView() const;
    TextView* textView() const { return textView_; }
    ImageButton* textCopyButton() const { return textCopyButton_; }
    // The text area's height.
    double scrollViewHeightConstraint() const { return scrollViewHeight_; }

    void setAudioActionBlock(Block block) { audioActionBlock_ = std::move(block); }
    void setCopyActionBlock(Block block) { copyActionBlock_ = std::move(block); }
    const Block& audioActionBlock() const { return audioActionBlock_; }
    const Block& copyActionBlock() const { return copyActionBlock_; }

    void setMeasurer(Measurer measurer) { measurer_ = std::move(measurer); }
    // Without one, a panel of 304 pixels is assumed.
    void setPanelWidth(PanelWidth panelWidth) { panelWidth_ = std::move(panelWidth); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void setScrollViewHeight(double height);

    TextView* textView_ = nullptr;
    ImageButton* textCopyButton_ = nullptr;
    Block audioActionBlock_;
    Block copyActionBlock_;
    Measurer measurer_;
    PanelWidth panelWidth_;
    double scrollViewHeight_ = kMinimumTextHeight;
    bool textViewPlaced_ = false;  // the text view has had its width from a layout
};

}  // namespace sorvel
