/*
 * Drives the audio capture through a fake microphone installed at a seam, feeding raw 16-bit
 * little-endian PCM and checking how it is cut into 1280-byte chunks, padded at the stop and
 * turned into levels. Each fixture test installs a fresh fake before it constructs a capture, and
 * fed bytes reach the collecting block only after startRecordWithBlock succeeds. The volume-bar
 * test reads the shared speech window after each chunk, and the level test checks audioLevelOf
 * against worked values.
 */
#include "fakes/FakeMicrophone.h"
#include "platform/Seam.h"
#include "voice/audio/AudioLevel.h"
#include "voice/audio/KXAudioQueueCapture.h"
#include "voice/windows/KXSpeechViewShow.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <vector>

namespace sorvel {
namespace {

// Builds samples × 2 bytes, each sample written little-endian, so 640 samples make one 1280-byte
// chunk.
QByteArray constantPcm(qint16 value, int samples) {
    QByteArray pcm(samples * 2, '\0');
    for (int i = 0; i < samples; ++i) {
        qToLittleEndian(value, pcm.data() + 2 * i);
    }
    return pcm;
}

class MicrophoneCapture : public testing::Test {
  protected:
    // Installed while the member initialisers run, so every capture made in a test body finds this
    // fake rather than a real device.
    test::FakeMicrophone& microphone = Seam<Microphone>::install(std::make_unique<test::FakeMicrophone>());
    std::vector<QByteArray> chunks;
    KXAudioQueueCapture::Block collect = [this](const QByteArray& chunk) { chunks.push_back(chunk); };
};

TEST_F(MicrophoneCapture, OneSecondInUnevenPiecesGivesTwentyFiveChunksOf1280Bytes) {
    KXAudioQueueCapture capture;
    ASSERT_TRUE(capture.startRecordWithBlock(collect));
    EXPECT_TRUE(capture.isRecording());
    const QByteArray second = constantPcm(2000, 16000);
    // 32000 bytes in 999-byte steps give 32 full pieces and a last one of 32 bytes. Since 32000 is
    // exactly 25 × 1280, no partial chunk remains for the stop to pad.
    for (qsizetype at = 0; at < second.size(); at += 999) {  // the device delivers pieces of any size
        microphone.feed(second.mid(at, 999));
    }
    capture.stopRecord();
    EXPECT_FALSE(capture.isRecording());
    ASSERT_EQ(chunks.size(), 25u);
    for (const QByteArray& chunk : chunks) {
        EXPECT_EQ(chunk.size(), 1280);
    }
    EXPECT_EQ(chunks.front(), second.left(1280));
}

TEST_F(MicrophoneCapture, APartlyFilledBufferAtTheStopArrivesPaddedAndOnlyTheFirstAfterStopChunkGoesOn) {
    KXAudioQueueCapture capture;
    ASSERT_TRUE(capture.startRecordWithBlock(collect));
    microphone.feed(constantPcm(100, 640 + 100));  // one full chunk, 200 bytes waiting
    ASSERT_EQ(chunks.size(), 1u);
    // The device still holds 3 more chunks' worth when stopped: only the first after-stop chunk is handed on.
    microphone.pendingAtStop = constantPcm(300, 3 * 640);
    capture.stopRecord();
    ASSERT_EQ(chunks.size(), 2u);
    // The second chunk is the 200 waiting bytes (100 samples) followed by 1080 bytes (540 samples)
    // of the after-stop audio, 1280 in all. The other 2760 pending bytes are dropped.
    EXPECT_EQ(chunks[1], constantPcm(100, 100) + constantPcm(300, 540));

    chunks.clear();
    KXAudioQueueCapture partial;
    ASSERT_TRUE(partial.startRecordWithBlock(collect));
    microphone.feed(constantPcm(7, 10));
    partial.stopRecord();
    ASSERT_EQ(chunks.size(), 1u);
    // 10 samples are 20 bytes, so 1260 zero bytes fill the chunk to 1280.
    EXPECT_EQ(chunks[0], constantPcm(7, 10) + QByteArray(1280 - 20, '\0'));

    partial.stopRecord();  // stopping twice does nothing
    EXPECT_EQ(chunks.size(), 1u);
    EXPECT_FALSE(partial.startRecordWithBlock(collect)) << "a stopped capture is not started again";
}

TEST_F(MicrophoneCapture, WithoutAnInputDeviceTheStartFailsAndSaysWhy) {
    Seam<Microphone>::install(std::make_unique<test::FakeMicrophone>(false));
    KXAudioQueueCapture capture;
    EXPECT_FALSE(capture.startRecordWithBlock(collect));
    EXPECT_FALSE(capture.isRecording());
    // The failed start leaves its reason in errorString and no recording, and the later stopRecord
    // hands nothing on.
    EXPECT_EQ(capture.errorString(), "no audio input device");
    capture.stopRecord();
    EXPECT_TRUE(chunks.empty());
}

TEST_F(MicrophoneCapture, ChunksWhileRecordingDriveTheVolumeBar) {
    KXAudioQueueCapture capture;
    ASSERT_TRUE(capture.startRecordWithBlock(collect));
    microphone.feed(constantPcm(2000, 640));
    // A 2000-amplitude chunk has level 63, as in the AudioLevel cases, and shows level_6. Silence
    // shows level_0.
    EXPECT_EQ(KXSpeechViewShow::sharedKXSpeechViewShow()->volumeImageName(), "level_6");
    microphone.feed(constantPcm(0, 640));
    EXPECT_EQ(KXSpeechViewShow::sharedKXSpeechViewShow()->volumeImageName(), "level_0");
    capture.stopRecord();
}

TEST(AudioLevel, FollowsTenLogOfTheSquaresOverTheByteLength) {
    struct Case {
        QByteArray chunk;
        int level;
    };
    QByteArray mixed = constantPcm(2000, 320) + constantPcm(-2000, 320);
    const std::vector<Case> cases = {
        {QByteArray(), 0},
        {constantPcm(0, 640), 0},
        {constantPcm(2000, 640), 63},  // 10·log10(2000² / 2)
        {mixed, 63},                   // the sign does not matter
        {constantPcm(-32768, 640), 87},
        {constantPcm(1, 640), -3},  // quieter than the byte length: negative, truncated toward zero
        {constantPcm(1, 1), -3},
        {constantPcm(2000, 640) + QByteArray(1, '\x7f'), 63},  // a stray odd byte is no sample
    };
    // Traced: amplitude 2000 over 640 samples gives 640 × 4,000,000 / 1280 = 2,000,000, and
    // 10·log10 of that is 63.01, cut to 63. Full scale -32768 gives 32768² / 2, which is 87.3, cut
    // to 87. Amplitude 1 gives 0.5, which is −3.01, cut to −3, and so does a single sample.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(audioLevelOf(cases[i].chunk), cases[i].level);
    }
    // isQuite gives 0 for an empty chunk, the same as audioLevelOf.
    EXPECT_EQ(KXAudioQueueCapture::isQuite(QByteArray()), 0);
}

}  // namespace
}  // namespace sorvel
