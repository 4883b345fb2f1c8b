#pragma once

#include <QPushButton>
#include <QStringList>

namespace sorvel {

// A borderless button that shows its text centred on as many lines as fit inside its bounds (less a margin),
// wrapping at word boundaries (anywhere inside a word longer than a line) and at the text's own line breaks.
// Text that needs more lines than fit is elided at the end of the last line, never cut at the edges.
class WrappingTextButton : public QPushButton {
  public:
    static constexpr int kHorizontalMargin = 10;
    static constexpr int kVerticalMargin = 8;

    explicit WrappingTextButton(QWidget* parent = nullptr);

    // The lines as they are drawn, each at most textArea().width() wide.
    QStringList shownLines() const;
    // Where the lines are drawn: the bounds less the margins.
    QRect textArea() const;
    // How many lines fit into textArea() at the button's font.
    int maxLines() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace sorvel
