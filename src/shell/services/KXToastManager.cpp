/*
 * Builds a single frameless toast window that never takes focus and reuses it. showText swaps the
 * text, shows the window and schedules hiding it.
 */
#include "shell/services/KXToastManager.h"

#include "platform/SharedInstance.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace sorvel {
namespace {
constexpr int kWidth = 200;
constexpr int kHeight = 100;
}  // namespace

KXToastManager* KXToastManager::sharedKXToastManager() {
    return &SharedInstance<KXToastManager>::get();
}

KXToastManager::KXToastManager() : window_(std::make_unique<QWidget>()) {
    window_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowDoesNotAcceptFocus);
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    window_->setAttribute(Qt::WA_TranslucentBackground);
    window_->setFixedSize(kWidth, kHeight);

    // The window itself is translucent, so this panel draws the rounded dark background; the
    // button on top of it only displays the text.
    auto* panel = new QWidget(window_.get());
    panel->setObjectName("toastPanel");
    panel->setGeometry(0, 0, kWidth, kHeight);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet("#toastPanel { background: rgba(0, 0, 0, 204); border-radius: 8px; }");

    textBtn_ = new WrappingTextButton(panel);
    textBtn_->setGeometry(0, 0, kWidth, kHeight);
    textBtn_->setFlat(true);
    textBtn_->setFocusPolicy(Qt::NoFocus);
    QFont font = textBtn_->font();
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    textBtn_->setFont(font);
    textBtn_->setStyleSheet("QPushButton { color: white; border: none; background: transparent; }");

    // Centred on the screen once, at creation; every toast appears there.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        window_->move(available.center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

KXToastManager::~KXToastManager() = default;

void KXToastManager::showText(const QString& text) {
    textBtn_->setText(text);
    window_->show();
    window_->raise();
    timer_.start(kShowMs, [this] { window_->hide(); });
}

}  // namespace sorvel
