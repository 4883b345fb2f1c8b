/*
 * Builds a fixed-width panel that shows recognised source text above its translation, with source
 * and target language pop-ups, two copy buttons and a close button. The constructor creates every
 * widget once and connects each control to an optional std::function member; when that member is
 * empty, the click does nothing. It then calls applyLayout, which can be called again later to
 * resize the window and hide or show the title bar. Text comes in through setSourceText and
 * setTranslationText, and language lists through fillPopUp. Left-button presses that reach the
 * window itself start a drag, and mouse moves carry it on.
 */
#include "voice/windows/SpeechTextWindow.h"

#include "voice/windows/NonActivatingWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace sorvel {
namespace {
constexpr int kMargin = 10;
// 410 - 2 * 10 = 390: both text panes span the window with kMargin on each side.
constexpr int kPaneWidth = SpeechTextWindow::kWidth - 2 * kMargin;
constexpr int kSourceHeight = 66;
constexpr int kButtonWidth = 66;
constexpr int kButtonHeight = 24;

QPlainTextEdit* makeTextView(QWidget* parent) {
    auto* view = new QPlainTextEdit(parent);
    view->setFrameShape(QFrame::NoFrame);
    // NoFocus here, on the buttons and on the pop-ups keeps clicks on the window's controls from
    // taking keyboard focus.
    view->setFocusPolicy(Qt::NoFocus);
    view->setStyleSheet(
        "QPlainTextEdit { background: transparent; color: #333333; "
        "selection-background-color: #3478f6; }");
    return view;
}

QPushButton* makeButton(QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        "QPushButton { color: #333333; background: #f2f2f2; border: 1px solid #d9d9d9; "
        "border-radius: 4px; } QPushButton:pressed { background: #e0e0e0; }");
    return button;
}

QComboBox* makePopUp(QWidget* parent) {
    auto* popUp = new QComboBox(parent);
    popUp->setFocusPolicy(Qt::NoFocus);
    return popUp;
}
}  // namespace

SpeechTextWindow::SpeechTextWindow() {
    makeNonActivatingWindow(this);
    setMaximumSize(kWidth, kTranslationHeight);

    // Every other widget is a descendant of this white background. The object-name selector keeps
    // its stylesheet from painting those children.
    customsBgView = new QWidget(this);
    customsBgView->setObjectName("customsBgView");
    // A plain QWidget paints a stylesheet background only with WA_StyledBackground set.
    customsBgView->setAttribute(Qt::WA_StyledBackground);
    customsBgView->setStyleSheet("#customsBgView { background: #ffffff; }");

    titleBar = new QWidget(customsBgView);
    titleBar->setObjectName("titleBar");
    titleBar->setAttribute(Qt::WA_StyledBackground);
    titleBar->setStyleSheet("#titleBar { background: #ff9500; }");
    reBtn = makePopUp(titleBar);
    // Title bar row: source pop-up at x 10–170, arrow at 170–200, target pop-up at 200–360. The
    // close button sits at 376–400.
    reBtn->setGeometry(kMargin, 6, 160, 28);
    auto* arrow = new QLabel(QStringLiteral("→"), titleBar);
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setStyleSheet("color: white; font-size: 16px;");
    arrow->setGeometry(kMargin + 160, 6, 30, 28);
    orBtn = makePopUp(titleBar);
    orBtn->setGeometry(kMargin + 190, 6, 160, 28);
    closeBtn = new QPushButton(QStringLiteral("✕"), titleBar);
    closeBtn->setFocusPolicy(Qt::NoFocus);
    closeBtn->setFlat(true);
    closeBtn->setStyleSheet("QPushButton { color: white; border: none; font-size: 14px; }");
    closeBtn->setGeometry(kWidth - 34, 8, 24, 24);

    orTextView = makeTextView(customsBgView);
    orCopyBtn = makeButton(customsBgView);
    reTitleTF = new QLabel(customsBgView);
    reTitleTF->setStyleSheet("color: #999999;");
    reTextView = makeTextView(customsBgView);
    reTextView->setReadOnly(true);
    reCopyBtn = makeButton(customsBgView);

    // textActivated is emitted only for a choice made by the user, so these callbacks never fire
    // when fillPopUp refills a list.
    connect(reBtn, &QComboBox::textActivated, this, [this](const QString& name) {
        if (onSourceLanguageChosen) {
            onSourceLanguageChosen(name);
        }
    });
    connect(orBtn, &QComboBox::textActivated, this, [this](const QString& name) {
        if (onTargetLanguageChosen) {
            onTargetLanguageChosen(name);
        }
    });
    connect(orCopyBtn, &QPushButton::clicked, this, [this] {
        if (onSourceCopy) {
            onSourceCopy();
        }
    });
    connect(reCopyBtn, &QPushButton::clicked, this, [this] {
        if (onTranslationCopy) {
            onTranslationCopy();
        }
    });
    connect(closeBtn, &QPushButton::clicked, this, [this] {
        if (onClose) {
            onClose();
        }
    });

    // Starts in the full layout: a 40 px title bar and a 380 px window.
    applyLayout(kTitleBarHeight, kTranslationHeight);
}

void SpeechTextWindow::applyLayout(int titleBarHeight, int height) {
    titleBarHeight_ = titleBarHeight;
    setFixedSize(kWidth, height);
    customsBgView->setGeometry(0, 0, kWidth, height);
    titleBar->setGeometry(0, 0, kWidth, titleBarHeight);
    // A titleBarHeight of 0 hides the bar, and the panes below move up to the top.
    titleBar->setVisible(titleBarHeight > 0);

    // With a 40 px bar: the source pane spans y 48–114, its copy button starts at 118, the caption
    // at 150 and the translation pane at 174.
    int y = titleBarHeight + 8;
    orTextView->setGeometry(kMargin, y, kPaneWidth, kSourceHeight);
    y += kSourceHeight + 4;
    orCopyBtn->setGeometry(kWidth - kMargin - kButtonWidth, y, kButtonWidth, kButtonHeight);
    y += kButtonHeight + 8;
    reTitleTF->setGeometry(kMargin, y, kPaneWidth - kButtonWidth, 20);
    y += 24;
    // Measured against kTranslationHeight, not `height`, so reCopyBtn always lands at y 346–370.
    // Example with bar 0 and height kSmallHeight (110): the source copy button ends at 102 and the
    // caption starts at 110, so only the source pane and its button lie inside the window.
    const int translationHeight = kTranslationHeight - y - kButtonHeight - 14;
    reTextView->setGeometry(kMargin, y, kPaneWidth, translationHeight);
    y += translationHeight + 4;
    reCopyBtn->setGeometry(kWidth - kMargin - kButtonWidth, y, kButtonWidth, kButtonHeight);
}

void SpeechTextWindow::setSourceText(const QString& text) {
    // Setting the same text again leaves the cursor and scroll position as they are. New text
    // scrolls to the end, so the newest words stay visible.
    if (orTextView->toPlainText() != text) {
        orTextView->setPlainText(text);
        orTextView->moveCursor(QTextCursor::End);
        orTextView->ensureCursorVisible();
    }
}

void SpeechTextWindow::setTranslationText(const QString& text) {
    reTextView->setPlainText(text);
}

QString SpeechTextWindow::sourceText() const {
    return orTextView->toPlainText();
}
QString SpeechTextWindow::translationText() const {
    return reTextView->toPlainText();
}

void SpeechTextWindow::fillPopUp(QComboBox* popUp, const QStringList& names, const QString& current) {
    // Until the function returns, no signal of the pop-up reaches any listener, including index
    // changes made by clear and addItems.
    const QSignalBlocker blocker(popUp);
    popUp->clear();
    popUp->addItems(names);
    const int index = popUp->findText(current);
    // If `current` is listed, it is selected. Otherwise it is shown as placeholder text with
    // nothing selected, e.g. names {"English","French"} with "German". When `current` is empty and
    // unlisted, the combo box keeps the first item that addItems selected.
    if (index >= 0) {
        popUp->setCurrentIndex(index);
    } else if (!current.isEmpty()) {
        popUp->setPlaceholderText(current);
        popUp->setCurrentIndex(-1);
    }
}

void SpeechTextWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        // Offset of the cursor from the frame's top-left corner; keeping it fixed makes the window
        // follow the cursor without jumping.
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void SpeechTextWindow::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - dragOffset_);
    } else {
        // A move without the left button held ends the drag; there is no release handler to do so.
        dragging_ = false;
    }
    QWidget::mouseMoveEvent(event);
}

}  // namespace sorvel
