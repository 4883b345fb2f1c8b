/*
 * Provides a shared fixture for the voice-flow tests. SetUp installs a virtual scheduler, a
 * scripted recogniser factory and fake device services through Seam. It then fetches the recording
 * key synthesizer, clipboard, permission probe and URL opener the test environment has already
 * installed. It also routes translation requests and two notifications into fields the tests read.
 * Tests feed key codes through key(), which sends them to the fixture's own PressEventDispatcher.
 */
#pragma once

#include "device/PressType.h"
#include "fakes/FakeAsrServiceFactory.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakePermissionProbe.h"
#include "fakes/FakeVoiceDeviceServices.h"
#include "fakes/RecordingKeySynthesizer.h"
#include "fakes/RecordingUrlOpener.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/KXMouseInfoItem.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/NotificationCenter.h"
#include "platform/Seam.h"
#include "voice/keyflow/PressEventDispatcher.h"
#include "voice/windows/SpeechParsingManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace sorvel::test {

// Key codes in, text out, on virtual time: a scripted recogniser, recorded keys and clipboard, the mouse's
// settings as fakes, and a translation service that the test answers.
class VoiceFlowFixture : public testing::Test {
  protected:
    void SetUp() override {
        // install returns the installed object. The pointer is kept so tests can script and
        // inspect that object.
        clock = &Seam<Scheduler>::install(std::make_unique<VirtualScheduler>());
        factory = &Seam<AsrServiceFactory>::install(std::make_unique<FakeAsrServiceFactory>());
        device = &Seam<VoiceDeviceServices>::install(std::make_unique<FakeVoiceDeviceServices>());
        // Seam::get returns whatever the test environment installed. These casts require that it
        // installed the recording and fake types named here.
        keys = &static_cast<RecordingKeySynthesizer&>(Seam<KeySynthesizer>::get());
        clipboard = &static_cast<FakeClipboard&>(Seam<Clipboard>::get());
        probe = &static_cast<FakePermissionProbe&>(Seam<PermissionProbe>::get());
        opener = &static_cast<RecordingUrlOpener&>(Seam<UrlOpener>::get());
        // Requests are only queued. A recognition that asks for a translation waits until the test
        // calls answerTranslation.
        SpeechParsingManager::sharedSpeechParsingManager()->setTranslateFunction(
            [this](const QString& text, const QString&, const QString&,
                   std::function<void(const QString&)> done) {
                translations.push_back({text, std::move(done)});
            });
        // Collects the message of each JavaScript notification and counts OpenAppNotification
        // posts. The voice tests compare both after each press.
        NotificationCenter::defaultCenter().addObserver(
            "EvaluateJavaScriptNotification",
            [this](const Notification& n) { evaluated << n.userInfo.value("message").toString(); });
        NotificationCenter::defaultCenter().addObserver("OpenAppNotification",
                                                        [this](const Notification&) { ++openAppPosts; });
    }

    // Sends a raw key code. Over Bluetooth is the default, and false stands for the receiver.
    void key(PressType code, bool bluetooth = true) { dispatcher.pressEventHandle(code, bluetooth); }
    void setModel(qint64 deviceNum) {
        // The device number set on the shared mouse info is what the model-dependent behaviour in
        // the tests switches on.
        KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDeviceNum(deviceNum);
    }

    // Answers the oldest open translation request; an empty `translation` stands for a failed request.
    void answerTranslation(const QString& translation, bool fails = false) {
        // Being an ASSERT in a void function, it returns early when no request is open, so the
        // front() below never runs on an empty list.
        ASSERT_FALSE(translations.empty());
        auto request = translations.front();
        // Removed before the callback runs, so a callback that asks for another translation adds a
        // new entry rather than answering itself.
        translations.erase(translations.begin());
        // With fails set, the callback is dropped without being called, just as a request that
        // never replies.
        if (!fails)
            request.done(translation);
    }

    struct TranslationRequest {
        QString text;
        std::function<void(const QString&)> done;
    };

    PressEventDispatcher dispatcher;
    VirtualScheduler* clock = nullptr;
    FakeAsrServiceFactory* factory = nullptr;
    FakeVoiceDeviceServices* device = nullptr;
    RecordingKeySynthesizer* keys = nullptr;
    FakeClipboard* clipboard = nullptr;
    FakePermissionProbe* probe = nullptr;
    RecordingUrlOpener* opener = nullptr;
    // Open requests, oldest first; answerTranslation always takes the front.
    std::vector<TranslationRequest> translations;
    QStringList evaluated;
    int openAppPosts = 0;
};

}  // namespace sorvel::test
