/*
 * Checks the on-device recogniser end to end. Each test puts a Pocketsphinx recogniser and a fake
 * microphone behind the platform seams, sends the shared service's reports to a recording
 * delegate, and drives one begin/end pair. Results arrive asynchronously, so the tests poll the
 * delegate with a bounded wait instead of expecting answers inside the calls.
 */
#include "voice/recognisers/KXSystemAsrService.h"

#include "fakes/FakeMicrophone.h"
#include "fakes/RecordingAsrDelegate.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/Seam.h"
#include "platform/linux/PocketsphinxRecognizer.h"
#include "support/SpeechFixture.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace sorvel;

namespace {
class KXSystemAsrServiceTest : public ::testing::Test {
  protected:
    // The seams are installed again before every test, so each test starts with a fresh fake
    // microphone whose counts begin at zero. The shared service is told about the new delegate
    // only after that.
    void SetUp() override {
        Seam<OnDeviceSpeechRecognizer>::install(std::make_unique<PocketsphinxRecognizer>());
        microphone = &Seam<Microphone>::install(std::make_unique<test::FakeMicrophone>());
        KXSystemAsrService::sharedKXSystemAsrService()->setDelagate(&delegate);
    }
    test::FakeMicrophone* microphone = nullptr;
    test::RecordingAsrDelegate delegate;
};
}  // namespace

TEST_F(KXSystemAsrServiceTest, RecognisesSpeechFromTheMicrophone) {
    LanguageManger::sharedLanguageManger()->setAudioLanguage("en-US");
    const QByteArray speech = test::spokenPcm16k("the weather is nice today");
    ASSERT_FALSE(speech.isEmpty());
    KXSystemAsrService* recogniser = KXSystemAsrService::sharedKXSystemAsrService();
    recogniser->beginAsrRecognition();
    // The clip reaches the recogniser as several 4000-byte pieces rather than one buffer, so
    // partial results can appear before the end call.
    for (int offset = 0; offset < speech.size(); offset += 4000) {
        microphone->feed(speech.mid(offset, 4000));
    }
    recogniser->endAsrRecognition();
    // The wait ends on a final text or on an error, so a failure shows its error text in the next
    // check instead of ending as a bare timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.hasFinal() || !delegate.errors.isEmpty(); }, 60000));
    EXPECT_TRUE(delegate.errors.isEmpty()) << qPrintable(delegate.errors.join(", "));
    EXPECT_TRUE(delegate.finalText().contains("weather")) << qPrintable(delegate.finalText());
    EXPECT_EQ(delegate.finalApplied(), AsrResultTypeReplace);
    // At least one partial must have been reported, and every partial and the final one replace
    // the earlier text rather than append to it.
    EXPECT_FALSE(delegate.partialTypes().isEmpty());
    for (AsrResultType type : delegate.partialTypes()) {
        EXPECT_EQ(type, AsrResultTypeReplace);
    }
    // Ending the recognition stops the capture exactly once.
    EXPECT_EQ(microphone->stopCount, 1);
}

// Every on-device language of the list is an English that the model serves; a stored code of another
// language still ends with one clear error.
TEST_F(KXSystemAsrServiceTest, ALanguageWithoutAModelEndsWithOneErrorAndNoText) {
    LanguageManger::sharedLanguageManger()->setAudioLanguage("fr-FR");
    KXSystemAsrService* recogniser = KXSystemAsrService::sharedKXSystemAsrService();
    recogniser->beginAsrRecognition();
    recogniser->endAsrRecognition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.errors.isEmpty(); }, 5000));
    // After the first error arrives, the extra pause gives a second error time to appear before
    // the count is checked.
    QTest::qWait(100);
    EXPECT_EQ(delegate.errors.size(), 1);
    EXPECT_TRUE(delegate.errors.first().contains("fr-FR"));
    EXPECT_FALSE(delegate.hasFinal());
}

TEST_F(KXSystemAsrServiceTest, WithoutAMicrophoneTheRecognitionFailsClearly) {
    // This fake microphone is built unavailable. The failure is reported synchronously inside
    // beginAsrRecognition, which is why the error count is asserted without any wait.
    Seam<Microphone>::install(std::make_unique<test::FakeMicrophone>(false));
    LanguageManger::sharedLanguageManger()->setAudioLanguage("en-US");
    KXSystemAsrService::sharedKXSystemAsrService()->beginAsrRecognition();
    ASSERT_EQ(delegate.errors.size(), 1);
    EXPECT_TRUE(delegate.errors.first().contains("microphone"));
    // Ending a recognition that never started must not produce a final text.
    KXSystemAsrService::sharedKXSystemAsrService()->endAsrRecognition();
    QTest::qWait(100);
    EXPECT_FALSE(delegate.hasFinal());
}
