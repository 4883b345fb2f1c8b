/*
 * Implements the listening prompt as one non-activating top-level widget holding three labels,
 * built lazily by speechWindow. Each public call wraps its work in a closure that onMainThread
 * runs on the main thread. The closure holds only a weak copy of alive_, so work queued after the
 * instance is destroyed is dropped. speechWindow applies the remembered image names to the new
 * labels. Showing a prompt stops any pending delayed hide; scheduleDismiss arms timer_, and
 * dismiss stops timer_ and hides the window.
 */
#include "voice/windows/KXSpeechViewShow.h"

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Resources.h"
#include "platform/SharedInstance.h"
#include "voice/windows/NonActivatingWindow.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace sorvel {
namespace {
// Fixed window size and text position; with these values kTextFitWidth is 190 - 55 - 5 = 130
// pixels.
constexpr int kWindowWidth = 190;
constexpr int kWindowHeight = 40;
constexpr int kTextX = 55;
// The text field reaches past the window's right edge; a text fits when it ends this far inside the window.
constexpr int kTextFitWidth = kWindowWidth - kTextX - 5;
// Start and floor of the shrink loop in setPromptText.
constexpr int kTextPixelSize = 16;
constexpr int kSmallestTextPixelSize = 12;

// A name with no resource path gives a null pixmap, so the label shows nothing rather than
// failing.
QPixmap imageNamed(const QString& name) {
    const QString path = Resources::imagePath(name);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}
}  // namespace

// The labels are created as children of window, so Qt deletes them with it, and window goes when
// Widgets is destroyed.
struct KXSpeechViewShow::Widgets {
    QWidget window;
    QLabel* tipImageView;
    QLabel* volumeView;
    QLabel* tipTextView;
};

KXSpeechViewShow* KXSpeechViewShow::sharedKXSpeechViewShow() {
    return &SharedInstance<KXSpeechViewShow>::get();
}

// alive_ lives exactly as long as this object, so closures holding a weak copy can tell whether it
// still exists.
KXSpeechViewShow::KXSpeechViewShow() : alive_(std::make_shared<bool>(true)) {}

KXSpeechViewShow::~KXSpeechViewShow() = default;

QWidget* KXSpeechViewShow::speechWindow() {
    if (!widgets_) {
        widgets_ = std::make_unique<Widgets>();
        QWidget& window = widgets_->window;
        makeNonActivatingWindow(&window);
        window.setObjectName("speechWindow");
        window.setAttribute(Qt::WA_StyledBackground);
        window.setStyleSheet("#speechWindow { background: #ffffff; }");
        window.setFixedSize(kWindowWidth, kWindowHeight);
        // 10 from the right edge of the main screen, the bottom edge 80 above the screen's bottom.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Example on a 1920x1080 screen at (0,0): x = 1720, so the 190-wide window ends at 1910; y
        // = 1080 - 80 - 40 = 960.
        window.move(screen.x() + screen.width() - 200, screen.y() + screen.height() - 80 - kWindowHeight);

        widgets_->tipImageView = new QLabel(&window);
        widgets_->tipImageView->setGeometry(0, 0, 40, 40);
        widgets_->volumeView = new QLabel(&window);
        widgets_->volumeView->setGeometry(40, 0, 12, 40);
        widgets_->tipTextView = new QLabel(&window);
        widgets_->tipTextView->setGeometry(kTextX, 13, 150, 18);
        widgets_->tipTextView->setStyleSheet(
            "color: rgb(10, 10, 10); background: transparent; border: none;");
        // The labels are new, so the stored names (the defaults or the last ones set) are put on
        // them here.
        setTipImage(tipImageName_);
        setVolumeImage(volumeImageName_);
    }
    return &widgets_->window;
}

void KXSpeechViewShow::onMainThread(std::function<void()> work) {
    std::weak_ptr<bool> alive = alive_;
    runOnMainThreadNowOrLater([alive, work = std::move(work)] {
        // After destruction alive_ is released, lock() yields null and the work is skipped instead
        // of touching a destroyed object.
        if (alive.lock()) {
            work();
        }
    });
}

void KXSpeechViewShow::showSpeechView(const QString& text, int type, int bleEvent) {
    Q_UNUSED(type);
    Q_UNUSED(bleEvent);
    onMainThread([this, text] {
        QWidget* window = speechWindow();
        isLast_ = false;
        isShow_ = true;
        // Cancels a delayed hide scheduled for an earlier prompt so it cannot hide this one.
        timer_.stop();
        setTipImage(QStringLiteral("SpeechLeft"));
        setPromptText(text);
        window->show();
        window->raise();
    });
}

QString KXSpeechViewShow::volumeImageNameForLevel(int level) {
    // Integer division: 73 gives "level_7", 51 gives "level_5", 100 gives "level_10", and 50 or
    // below gives "level_0".
    return level > 50 ? QStringLiteral("level_%1").arg(level / 10) : QStringLiteral("level_0");
}

void KXSpeechViewShow::changeVolumeLevel(int level) {
    const QString name = volumeImageNameForLevel(level);
    onMainThread([this, name] {
        // Called only so the labels exist, since setVolumeImage dereferences widgets_.
        speechWindow();
        setVolumeImage(name);
    });
}

void KXSpeechViewShow::dismissWithFinishString(const QString& text, double delayTime) {
    onMainThread([this, text, delayTime] {
        // An empty finish text hides at once without building the window.
        if (text.isEmpty()) {
            dismiss();
            return;
        }
        speechWindow();
        setPromptText(text);
        scheduleDismiss(delayTime);
    });
}

void KXSpeechViewShow::dismissSpeechView() {
    onMainThread([this] { dismiss(); });
}

void KXSpeechViewShow::dismissSpeechView(double delayTime) {
    onMainThread([this, delayTime] { scheduleDismiss(delayTime); });
}

void KXSpeechViewShow::changePromptString(const QString& text) {
    onMainThread([this, text] {
        speechWindow();
        setPromptText(text);
    });
}

void KXSpeechViewShow::changePromptImgByType(int type) {
    Q_UNUSED(type);
    onMainThread([this] {
        speechWindow();
        setTipImage(QStringLiteral("SpeechLeft"));
    });
}

QPoint KXSpeechViewShow::getGlobalMouseLocation() const {
    return QCursor::pos();
}

QPoint KXSpeechViewShow::getGlobalKeyboardLocation() const {
    const QPoint location = QCursor::pos();
    KXLog("keyboardLoc location: %1 %2", location.x(), location.y());
    return location;
}

QString KXSpeechViewShow::promptText() const {
    return promptText_;
}

void KXSpeechViewShow::setVolumeImage(const QString& name) {
    volumeImageName_ = name;
    widgets_->volumeView->setPixmap(imageNamed(name));
}

void KXSpeechViewShow::setTipImage(const QString& name) {
    tipImageName_ = name;
    widgets_->tipImageView->setPixmap(imageNamed(name));
}

// The text is shown at 16 pixels when it fits the visible part of the field, else at the largest smaller size
// (down to 12) at which it fits, else elided at 12.
void KXSpeechViewShow::setPromptText(const QString& text) {
    promptText_ = text;
    QLabel* field = widgets_->tipTextView;
    QFont font = field->font();
    int pixelSize = kTextPixelSize;
    font.setPixelSize(pixelSize);
    // Example: a text 150 pixels wide at 16 shrinks one pixel at a time until it is at most 130
    // wide or the size reaches 12; if it is still too wide at 12, elidedText cuts it with an
    // ellipsis.
    while (pixelSize > kSmallestTextPixelSize && QFontMetrics(font).horizontalAdvance(text) > kTextFitWidth) {
        font.setPixelSize(--pixelSize);
    }
    field->setFont(font);
    field->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, kTextFitWidth));
}

void KXSpeechViewShow::scheduleDismiss(double delayTime) {
    // Seconds to milliseconds, rounded: 0.5 becomes 500.
    timer_.start(qRound64(delayTime * 1000.0), [this] { dismiss(); });
}

void KXSpeechViewShow::dismiss() {
    // Marks the prompt closed even when the window was never built; widgets_ is checked because
    // dismiss can run before speechWindow.
    isLast_ = true;
    isShow_ = false;
    timer_.stop();
    if (widgets_) {
        widgets_->window.hide();
    }
}

}  // namespace sorvel
