#pragma once

#include "platform/Scheduler.h"

#include <QPoint>
#include <QString>

#include <memory>

class QLabel;
class QWidget;

namespace sorvel {

template <class T>
class SharedInstance;

// The small prompt window that tells the user the program is listening: a microphone picture, a volume bar
// and one line of text (in a smaller font when it is too wide), near the bottom-right of the main screen. Any
// thread may call it: the visible work runs on the main thread (at once when called there, else queued in
// call order). It never takes the focus.
class KXSpeechViewShow {
  public:
    static KXSpeechViewShow* sharedKXSpeechViewShow();
    ~KXSpeechViewShow();

    // Shows the window with `text`; `type` and `bleEvent` are accepted and not used.
    void showSpeechView(const QString& text, int type = 0, int bleEvent = 0);
    // Volume bar: "level_<level/10>" above 50, else "level_0". Set whether or not the window is shown.
    void changeVolumeLevel(int level);
    // Shows `text` and hides the window `delayTime` seconds later (0.5 s by default); "" hides at once.
    void dismissWithFinishString(const QString& text, double delayTime = 0.5);
    void dismissSpeechView();                  // hides at once
    void dismissSpeechView(double delayTime);  // hides after the delay, text unchanged
    void changePromptString(const QString& text);
    void changePromptImgByType(int type);
    QPoint getGlobalMouseLocation() const;
    QPoint getGlobalKeyboardLocation() const;

    // State as the main thread last set it.
    bool isShow() const { return isShow_; }
    bool isLast() const { return isLast_; }
    QString promptText() const;  // as given, also when the field shows it elided
    QString volumeImageName() const { return volumeImageName_; }
    QString tipImageName() const { return tipImageName_; }

    // The window, created on first use (main thread only).
    QWidget* speechWindow();

    // The image name for a level, as the volume bar shows it.
    static QString volumeImageNameForLevel(int level);

  private:
    friend class SharedInstance<KXSpeechViewShow>;
    KXSpeechViewShow();

    void onMainThread(std::function<void()> work);
    void setVolumeImage(const QString& name);
    void setTipImage(const QString& name);
    void setPromptText(const QString& text);
    void scheduleDismiss(double delayTime);
    void dismiss();

    struct Widgets;
    std::unique_ptr<Widgets> widgets_;
    std::shared_ptr<bool> alive_;
    Timer timer_;
    bool isShow_ = false;
    bool isLast_ = true;
    QString promptText_;
    QString volumeImageName_ = QStringLiteral("level_0");
    QString tipImageName_ = QStringLiteral("SpeechLeft");
};

}  // namespace sorvel
