#pragma once

#include "translate/capture/ScreenRegionView.h"
#include "translate/capture/ScreenshotOperaView.h"

#include <QImage>
#include <QJsonValue>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>

namespace sorvel {

template <class T>
class SharedInstance;
class RegionOverlayWindow;
class SpeechParsingManager;

// The screen-region capture tool: freezes the main screen under a dimmed overlay, lets the user drag a
// rectangle and then recognises its text (shown and translated in the recognised-text window), saves it to a
// file, copies it to the clipboard or cancels. One instance for the whole program; main thread only.
class ScreenRegionSelector : public ScreenshotOperaViewDelagate {
  public:
    static ScreenRegionSelector* sharedScreenRegionSelector();
    ~ScreenRegionSelector() override;

    // Opens the tool: the screen is read first, then shown frozen under the overlay. When the screen cannot
    // be read, nothing changes and the log says so. On an open tool it only prepares the text window again
    // and raises the overlay.
    void show();
    // Closes the tool; the last picture stays.
    void hiden();
    bool isShown() const;

    void operaSelectTag(int tag) override;

    // Hands a text-recognition reply to the text window: its lines are shown and translated. A reply
    // without text (an error of the service) is logged and opens nothing.
    void translatoras(const QJsonValue& reply);

    const QImage& capImage() const { return capImage_; }
    QPoint startPoint() const { return startPoint_; }
    QPoint endPoint() const { return endPoint_; }
    // Replaces the encoding of the picture for text recognition (ocrImageBase64 until then): tests stand in
    // for a picture that the encoder refuses, which no screen gives on demand. Null restores the real one.
    void setOcrEncodingForTesting(std::function<QString(const QImage&)> encoding);

    // The overlay and its parts while the tool is open (null otherwise), for tests and screenshots.
    QWidget* mainWindow() const;
    ScreenRegionView* scrReView() const { return scrReView_; }
    ScreenshotOperaView* operaView() const { return operaView_; }

  private:
    friend class SharedInstance<ScreenRegionSelector>;
    ScreenRegionSelector();

    void createConfig();
    void captureCompletion(const QImage& picture, QPoint start, QPoint end);
    void createOperaView();
    void imageUpdate();
    void saveImage();
    void copyImage();

    std::unique_ptr<RegionOverlayWindow> mainWindow_;
    QPointer<ScreenRegionView> scrReView_;
    QPointer<ScreenshotOperaView> operaView_;
    QImage capImage_;
    std::function<QString(const QImage&)> ocrEncoding_;
    SpeechParsingManager* spManager_ = nullptr;
    QPoint startPoint_;
    QPoint endPoint_;
};

}  // namespace sorvel
