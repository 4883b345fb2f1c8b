#include "platform/Seam.h"
#include "platform/linux/LinuxPermissionProbe.h"
#include "platform/linux/QtMicrophone.h"
#include "support/AlertWait.h"
#include "support/PrivatePulseAudio.h"
#include "support/SpeechFixture.h"
#include "support/TestEnvironment.h"
#include "voice/audio/AudioLevel.h"
#include "voice/audio/KXAudioQueueCapture.h"
#include "voice/keyflow/KXVoiceAuthorizeManager.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <vector>

namespace sorvel {
namespace {

// The real backend on a private PulseAudio whose microphone plays a spoken sentence followed by silence.
TEST(MicrophoneOnPulseAudio, RecordsTheSpokenClipIn1280ByteChunksWithSensibleLevels) {
    test::PrivatePulseAudio pulse;
    ASSERT_TRUE(pulse.isRunning()) << pulse.error().toStdString();
    // At espeak-ng's default speed, 175 words a minute.
    const QByteArray speech = test::spokenPcm16k("open the calculator please", 175);
    ASSERT_GT(speech.size(), 16000) << "espeak-ng and sox make the clip";
    const QByteArray silence(16000, '\0');  // 0.5 s
    const QByteArray clip = speech + silence;

    Seam<Microphone>::install(std::make_unique<QtMicrophone>());
    ASSERT_TRUE(Seam<Microphone>::get().hasInputDevice());
    std::vector<QByteArray> chunks;
    KXAudioQueueCapture capture;
    ASSERT_TRUE(capture.startRecordWithBlock([&chunks](const QByteArray& chunk) { chunks.push_back(chunk); }))
        << capture.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&pulse] { return pulse.recordingStreamCount() == 1; }, 10000));

    pulse.play(clip);
    const size_t fullChunks = static_cast<size_t>(clip.size() / 1280);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chunks.size() >= fullChunks; }, 15000))
        << "got " << chunks.size() << " of " << fullChunks;
    QTest::qWait(300);  // the rest of the clip, less than one chunk, reaches the device buffer
    capture.stopRecord();

    // The clip's length decides the count: its full chunks plus the padded remainder handed on at the stop.
    const size_t expected = static_cast<size_t>((clip.size() + 1279) / 1280);
    EXPECT_EQ(chunks.size(), expected);
    QByteArray recorded;
    for (const QByteArray& chunk : chunks) {
        EXPECT_EQ(chunk.size(), 1280);
        recorded += chunk;
    }
    EXPECT_EQ(recorded.left(clip.size()), clip) << "the samples arrive unchanged and in order";

    std::vector<int> levels;
    for (const QByteArray& chunk : chunks) {
        levels.push_back(audioLevelOf(chunk));
    }
    const int loudest = *std::max_element(levels.begin(), levels.end());
    EXPECT_GE(loudest, 55) << "speech is loud enough for the volume bar";
    EXPECT_LE(loudest, 87);
    const size_t speechChunks = static_cast<size_t>(speech.size() / 1280);
    EXPECT_EQ(levels[speechChunks + 2], 0) << "the trailing silence reads as 0";
}

TEST(MicrophoneOnPulseAudio, WithoutASoundServerThereIsNoInputAndTheCaptureSaysSo) {
    test::PrivatePulseAudio::pointAtNoServer(test::TestEnvironment::home());
    Seam<Microphone>::install(std::make_unique<QtMicrophone>());
    EXPECT_FALSE(Seam<Microphone>::get().hasInputDevice());
    KXAudioQueueCapture capture;
    EXPECT_FALSE(capture.startRecordWithBlock([](const QByteArray&) {}));
    EXPECT_EQ(capture.errorString(), "no audio input device");
}

// A machine without a microphone has refused nothing: the permission check at start shows no sheet.
TEST(MicrophoneOnPulseAudio, WithoutASoundServerTheCheckAtStartShowsNothing) {
    test::PrivatePulseAudio::pointAtNoServer(test::TestEnvironment::home());
    Seam<PermissionProbe>::install(std::make_unique<LinuxPermissionProbe>());
    EXPECT_EQ(Seam<PermissionProbe>::get().microphoneStatus(), PermissionProbe::kMicAuthorized);
    int runs = 0;
    KXVoiceAuthorizeManager::sharedKXVoiceAuthorizeManager()->authorize([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(test::openAlerts(500).isEmpty());
}

}  // namespace
}  // namespace sorvel
