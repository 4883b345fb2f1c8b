#include "translate/capture/ScreenRegionSelector.h"

#include "foundation/KXHttpRequestManager.h"
#include "platform/Clipboard.h"
#include "platform/GlobalKeyGrabber.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/SavePanel.h"
#include "platform/ScreenGrabber.h"
#include "platform/Seam.h"
#include "platform/SharedInstance.h"
#include "shell/services/AppDelegate.h"
#include "shell/services/KXAlertViewManager.h"
#include "translate/capture/CapturedImageFile.h"
#include "translate/capture/OcrImageEncoding.h"
#include "translate/capture/OcrReply.h"
#include "translate/capture/RegionGeometry.h"
#include "translate/capture/RegionOverlayWindow.h"
#include "translate/capture/ScreenRegionView.h"
#include "voice/windows/SpeechParsingManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>

namespace sorvel {

ScreenRegionSelector* ScreenRegionSelector::sharedScreenRegionSelector() {
    return &SharedInstance<ScreenRegionSelector>::get();
}

ScreenRegionSelector::ScreenRegionSelector() = default;

ScreenRegionSelector::~ScreenRegionSelector() = default;

QWidget* ScreenRegionSelector::mainWindow() const {
    return mainWindow_.get();
}

bool ScreenRegionSelector::isShown() const {
    return mainWindow_ && mainWindow_->isVisible();
}

void ScreenRegionSelector::createConfig() {
    spManager_ = SpeechParsingManager::sharedSpeechParsingManager();
    spManager_->setIsScreenTrannslate(true);
    AppDelegate::shared()->homeWc()->window()->hide();
}

void ScreenRegionSelector::show() {
    // The screen is read before anything changes: the picture shows the screen as the user saw it, without
    // the dimming or the selection, and when the screen cannot be read everything stays as it was.
    QImage picture;
    QRect frame;
    if (!scrReView_) {
        QScreen* screen = QGuiApplication::primaryScreen();
        picture = screen ? Seam<ScreenGrabber>::get().grabScreen(screen) : QImage();
        if (picture.isNull()) {
            KXLog("screen capture: the screen cannot be read; nothing is opened");
            return;
        }
        frame = screen->geometry();
    }
    createConfig();
    if (!mainWindow_) {
        mainWindow_ = std::make_unique<RegionOverlayWindow>();
        mainWindow_->setOnEscape([this] { hiden(); });
    }
    if (!picture.isNull()) {
        mainWindow_->setGeometry(frame);
        scrReView_ = new ScreenRegionView(picture, QRect(QPoint(0, 0), frame.size()), mainWindow_.get());
        scrReView_->setCompletion(
            [this](const QImage& image, QPoint start, QPoint end) { captureCompletion(image, start, end); });
        scrReView_->show();
    }
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
    mainWindow_->setFocus();
    // Escape closes the tool from wherever the keyboard focus is, and only while the tool is shown.
    if (GlobalKeyGrabber* keys = Seam<GlobalKeyGrabber>::tryGet();
        keys && !keys->grab(GlobalKeyGrabber::Key::Escape)) {
        KXLog(
            "screen capture: Escape cannot be taken from the desktop; it works while the overlay has the "
            "focus");
    }
}

void ScreenRegionSelector::hiden() {
    if (mainWindow_) {
        mainWindow_->hide();
    }
    if (GlobalKeyGrabber* keys = Seam<GlobalKeyGrabber>::tryGet()) {
        keys->release(GlobalKeyGrabber::Key::Escape);
    }
    // Either may be the sender of the event being handled: they go once it has returned.
    if (scrReView_) {
        scrReView_->deleteLater();
        scrReView_ = nullptr;
    }
    if (operaView_) {
        operaView_->deleteLater();
        operaView_ = nullptr;
    }
}

void ScreenRegionSelector::captureCompletion(const QImage& picture, QPoint start, QPoint end) {
    capImage_ = picture;
    startPoint_ = start;
    endPoint_ = end;
    if (operaView_) {
        operaView_->deleteLater();
        operaView_ = nullptr;
    }
    createOperaView();
}

void ScreenRegionSelector::createOperaView() {
    // The overlay covers the screen: its rectangle is the screen in the bar's coordinates.
    operaView_ = new ScreenshotOperaView(
        operaViewFrame(selectionRect(startPoint_, endPoint_), mainWindow_->rect()), mainWindow_.get());
    operaView_->setDelegate(this);
    operaView_->show();
}

void ScreenRegionSelector::operaSelectTag(int tag) {
    switch (tag) {
        case ScreenshotOperaView::kRecogniseTag:
            imageUpdate();
            break;
        case ScreenshotOperaView::kSaveTag:
            saveImage();
            break;
        case ScreenshotOperaView::kCancelTag:
            hiden();
            break;
        case ScreenshotOperaView::kCopyTag:
            copyImage();
            break;
        default:
            break;
    }
}

void ScreenRegionSelector::imageUpdate() {
    hiden();
    if (capImage_.isNull()) {
        KXLog("text recognition: there is no picture to send");
        return;
    }
    // Encoding a large region, and encoding it again while it is scaled down to the service's limits, takes
    // long: it runs on a worker thread, and the request is sent from the main thread.
    auto encode = ocrEncoding_ ? ocrEncoding_ : [](const QImage& picture) { return ocrImageBase64(picture); };
    QThreadPool::globalInstance()->start([picture = capImage_, encode = std::move(encode)] {
        const QString image = encode(picture);
        runOnMainThread([image] {
            // A picture that cannot be encoded is not sent: the service could only refuse an empty image.
            if (image.isEmpty()) {
                KXLog("text recognition: the picture cannot be encoded; nothing is sent");
                return;
            }
            KXHttpRequestManager::sharedKXHttpRequestManager()->baiduCharacterRecognitionWithImageUrlcode(
                image, [](const QJsonValue& reply) { sharedScreenRegionSelector()->translatoras(reply); },
                [](const NetError&) {});
        });
    });
}

void ScreenRegionSelector::setOcrEncodingForTesting(std::function<QString(const QImage&)> encoding) {
    ocrEncoding_ = std::move(encoding);
}

void ScreenRegionSelector::translatoras(const QJsonValue& reply) {
    const OcrReply ocr = OcrReply::fromJson(reply);
    if (!ocr.problem.isEmpty()) {
        KXLog("text recognition gave no text: %1", ocr.problem);
        return;
    }
    if (!spManager_) {
        spManager_ = SpeechParsingManager::sharedSpeechParsingManager();
    }
    spManager_->showWithType(SpeechParsingManager::TranslationType);
    spManager_->setContinueStr(ocr.text);
    spManager_->confirm();
}

void ScreenRegionSelector::saveImage() {
    hiden();
    Seam<SavePanel>::get().chooseSavePath(
        capturedImageSuffixes(), [picture = capImage_](const QString& path) {
            QString problem;
            if (writeCapturedImage(picture, path, &problem).isEmpty()) {
                KXLog("saving the picture failed: %1", problem);
                KXAlertViewManager::showSingleBtnAlertViewWithTitle(
                    "图片保存失败", QString("%1\n%2").arg(path, problem), "确定");
            }
        });
}

void ScreenRegionSelector::copyImage() {
    Clipboard& clipboard = Seam<Clipboard>::get();
    clipboard.clear();
    if (!clipboard.setImage(capImage_)) {
        KXLog("copying the picture failed: the clipboard refused it");
    }
    hiden();
}

}  // namespace sorvel
