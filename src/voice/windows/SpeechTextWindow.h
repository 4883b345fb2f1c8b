#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace sorvel {

// The widgets of the recognised-text window: a title bar with the source and target language pop-ups and a
// close control, the source text with its copy button, and the translation pane with its caption and copy
// button. It shows and reports; the rules live in SpeechParsingManager.
class SpeechTextWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 410;
    static constexpr int kSmallHeight = 110;
    static constexpr int kTranslationHeight = 380;
    static constexpr int kTitleBarHeight = 40;

    SpeechTextWindow();

    // Sizes the window for a layout: the title bar's height (40 or 0) and the window's height.
    void applyLayout(int titleBarHeight, int height);
    int titleBarHeight() const { return titleBarHeight_; }

    void setSourceText(const QString& text);
    void setTranslationText(const QString& text);
    QString sourceText() const;
    QString translationText() const;

    // Fills a pop-up with `names` and shows `current` as its title, without reporting a choice.
    static void fillPopUp(QComboBox* popUp, const QStringList& names, const QString& current);

    std::function<void(const QString& name)> onSourceLanguageChosen;
    std::function<void(const QString& name)> onTargetLanguageChosen;
    std::function<void()> onSourceCopy;
    std::function<void()> onTranslationCopy;
    std::function<void()> onClose;

    QWidget* customsBgView;
    QWidget* titleBar;
    QComboBox* reBtn;  // source language
    QComboBox* orBtn;  // target language
    QPushButton* closeBtn;
    QPlainTextEdit* orTextView;
    QPushButton* orCopyBtn;
    QLabel* reTitleTF;
    QPlainTextEdit* reTextView;
    QPushButton* reCopyBtn;

  protected:
    // The window moves by dragging its background (it has no title bar of the window manager).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    int titleBarHeight_ = 0;
    QPoint dragOffset_;
    bool dragging_ = false;
};

}  // namespace sorvel
