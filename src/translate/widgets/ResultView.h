#pragma once

#include "translate/widgets/WidgetLook.h"

#include <functional>

class QLabel;
class QPushButton;

namespace sorvel {

class NormalResultView;
class WordResultView;
struct TranslateResult;

// The result area of the translation panel. It shows one of three things: a plain result (the plain result
// view), a word result (the word result view), or a state text with an optional link-like action under it.
// Its two result views are made once and kept for its whole life, so callbacks set on them stay in place; a
// view that is not shown is taken out of the widget tree.
class ResultView : public LayerView {
  public:
    explicit ResultView(QWidget* parent = nullptr);
    ~ResultView() override;

    // Shows the result in the word result view when it has a word result, else in the plain result view.
    void refreshWithResult(const TranslateResult& result);
    void refreshWithStateString(const QString& state);
    // Shows a state; an action button with `actionTitle` under it when the title is not empty.
    void refreshWithStateString(const QString& state, const QString& actionTitle,
                                std::function<void()> action);

    NormalResultView* normalResultView() const { return normalResultView_; }
    WordResultView* wordResultView() const { return wordResultView_; }
    QLabel* stateTextField() const { return stateTextField_; }
    QPushButton* actionButton() const { return actionButton_; }
    // Whether the action button's bottom holds the area's height (only while an action is shown).
    bool actionButtonBottomConstraint() const { return actionButtonBottomInstalled_; }
    const std::function<void()>& actionBlock() const { return actionBlock_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void putIn(QWidget* child);
    void takeOut(QWidget* child);
    void layOut();

    NormalResultView* normalResultView_ = nullptr;
    WordResultView* wordResultView_ = nullptr;
    QLabel* stateTextField_ = nullptr;
    QPushButton* actionButton_ = nullptr;
    bool actionButtonBottomInstalled_ = true;
    std::function<void()> actionBlock_;
};

}  // namespace sorvel
