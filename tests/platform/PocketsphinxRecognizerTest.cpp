/*
 * Tests drive PocketsphinxRecognizer as the microphone would: start with a locale and handler, 40
 * ms chunks of 16 kHz PCM from spokenPcm16k, then endAudio(), and wait on the event loop for a
 * final text or an error. They check key-word recognition, identical results over repeated runs,
 * which English codes are accepted, errors for an unsupported language or a missing model, and
 * that a new start or cancel() stops an earlier recognition.
 */
#include "platform/Log.h"
#include "platform/linux/PocketsphinxRecognizer.h"
#include "support/SpeechFixture.h"

#include <gtest/gtest.h>

#include <QTest>

using sorvel::OnDeviceSpeechRecognizer;
using sorvel::PocketsphinxRecognizer;

namespace {
// Collects the handler's reports: texts that are not final go into partials, and a final text sets
// finalText and finished. Error messages land in error.
struct Reports {
    QStringList partials;
    QString finalText;
    bool finished = false;
    QString error;

    OnDeviceSpeechRecognizer::Handler handler() {
        return {[this](const QString& text, bool isFinal) {
                    if (isFinal) {
                        finalText = text;
                        finished = true;
                    } else {
                        partials << text;
                    }
                },
                [this](const QString& message) { error = message; }};
    }
};

void feedInChunks(OnDeviceSpeechRecognizer& recognizer, const QByteArray& pcm) {
    // 1280 bytes is 40 ms of 16-bit mono at 16 kHz: 16000 × 2 × 0.04.
    constexpr int kChunk = 1280;  // 40 ms, as the microphone delivers it
    // The last chunk may be shorter, because mid() stops at the end of the data.
    for (int offset = 0; offset < pcm.size(); offset += kChunk) {
        recognizer.appendAudio(pcm.mid(offset, kChunk));
    }
}

// One whole recognition of `speech`: started, fed as the microphone feeds it, ended, and waited for.
Reports recognise(OnDeviceSpeechRecognizer& recognizer, const QString& locale, const QByteArray& speech) {
    Reports reports;
    recognizer.start(locale, reports.handler());
    feedInChunks(recognizer, speech);
    recognizer.endAudio();
    // Waits up to 60 s for a final result or an error while the event loop runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reports.finished || !reports.error.isEmpty(); }, 60000));
    return reports;
}
}  // namespace

// The general English model is rough on synthetic speech, so each phrase is checked for its key word only.
TEST(PocketsphinxRecognizer, RecognisesTheKeyWordsOfSpokenEnglish) {
    struct Case {
        const char* phrase;
        const char* keyWord;
    };
    PocketsphinxRecognizer recognizer;
    for (const Case& c :
         {Case{"the weather is nice today", "weather"}, Case{"open the calculator", "calculat"}}) {
        const QByteArray speech = sorvel::test::spokenPcm16k(c.phrase);
        // 16000 bytes is half a second of speech. Less means the speech could not be made.
        ASSERT_GT(speech.size(), 16000) << "espeak-ng and sox are needed";
        const Reports reports = recognise(recognizer, "en-US", speech);
        EXPECT_TRUE(reports.error.isEmpty()) << qPrintable(reports.error);
        EXPECT_TRUE(reports.finalText.contains(c.keyWord))
            << c.phrase << " => " << qPrintable(reports.finalText);
        // Partial results must arrive before the final one.
        EXPECT_FALSE(reports.partials.isEmpty()) << c.phrase;
    }
}

// Each recognition starts from the state the model was loaded in: the same phrase decoded three times in a
// row by one loaded decoder gives the same text each time.
TEST(PocketsphinxRecognizer, TheSamePhraseRecognisedAgainKeepsItsWords) {
    const QByteArray speech = sorvel::test::spokenPcm16k("the weather is nice today");
    ASSERT_GT(speech.size(), 16000) << "espeak-ng and sox are needed";
    PocketsphinxRecognizer recognizer;
    QStringList texts;
    for (int run = 0; run < 3; ++run) {
        const Reports reports = recognise(recognizer, "en-US", speech);
        EXPECT_TRUE(reports.finalText.contains("weather")) << run << " => " << qPrintable(reports.finalText);
        texts << reports.finalText;
    }
    // The second and third runs must give exactly the first run's text.
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[2], texts[0]);
}

// The US English model serves every English code; the substitution is logged once per code.
TEST(PocketsphinxRecognizer, EveryEnglishUsesTheUsModel) {
    PocketsphinxRecognizer recognizer;
    // Accepted: hyphen or underscore, any region, or a bare EN in capitals. Refused: other
    // languages, the three-letter eng and the empty code.
    for (const char* code : {"en-US", "en_US", "en-IN", "en-CN", "en_GB", "EN"}) {
        EXPECT_TRUE(recognizer.supportsLocale(code)) << code;
    }
    for (const char* code : {"fr-FR", "eng", "zh-CN", "", "ja-JP"}) {
        EXPECT_FALSE(recognizer.supportsLocale(code)) << code;
    }
    const QByteArray speech = sorvel::test::spokenPcm16k("open the calculator");
    ASSERT_FALSE(speech.isEmpty());
    QStringList lines;
    sorvel::log::setSinkForTesting([&](const QString& line) { lines << line; });
    for (int run = 0; run < 2; ++run) {
        const Reports reports = recognise(recognizer, "en-IN", speech);
        EXPECT_TRUE(reports.error.isEmpty()) << qPrintable(reports.error);
        EXPECT_TRUE(reports.finalText.contains("calculat")) << run << " => " << qPrintable(reports.finalText);
    }
    // Over two runs with en-IN, exactly one log line mentions it.
    EXPECT_EQ(lines.filter("en-IN").size(), 1) << qPrintable(lines.join('\n'));
    sorvel::log::setSinkForTesting(nullptr);
}

TEST(PocketsphinxRecognizer, ALanguageWithoutAModelIsRefusedClearly) {
    PocketsphinxRecognizer recognizer;
    EXPECT_TRUE(recognizer.supportsLocale("en_US"));
    EXPECT_FALSE(recognizer.supportsLocale("fr-FR"));
    Reports reports;
    recognizer.start("fr-FR", reports.handler());
    // Ending audio that never came still produces an error naming the locale, and no final result
    // after a further 50 ms.
    recognizer.endAudio();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.error.isEmpty(); }, 5000));
    EXPECT_TRUE(reports.error.contains("fr-FR"));
    QTest::qWait(50);
    EXPECT_FALSE(reports.finished);
}

TEST(PocketsphinxRecognizer, ANewStartDropsTheEarlierRecognitionQuietly) {
    const QByteArray speech = sorvel::test::spokenPcm16k("hello world");
    ASSERT_FALSE(speech.isEmpty());
    PocketsphinxRecognizer recognizer;
    Reports first;
    recognizer.start("en-US", first.handler());
    feedInChunks(recognizer, speech);
    Reports second;
    // The second start drops the first, so the first never finishes. The second gets an empty
    // final text, because no audio came after it started.
    recognizer.start("en-US", second.handler());
    recognizer.endAudio();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.finished; }, 60000));
    EXPECT_FALSE(first.finished);
    EXPECT_TRUE(second.finalText.isEmpty()) << qPrintable(second.finalText);  // no audio after the new start

    Reports cancelled;
    recognizer.start("en-US", cancelled.handler());
    feedInChunks(recognizer, speech);
    // After cancel(), endAudio() gives no final result within 300 ms.
    recognizer.cancel();
    recognizer.endAudio();
    QTest::qWait(300);
    EXPECT_FALSE(cancelled.finished);
}

TEST(PocketsphinxRecognizer, AMissingModelIsAnError) {
    // A recognizer made with a model path that does not exist reports an error saying the model is
    // not installed.
    PocketsphinxRecognizer recognizer("/nonexistent/model");
    Reports reports;
    recognizer.start("en-US", reports.handler());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.error.isEmpty(); }, 5000));
    EXPECT_TRUE(reports.error.contains("not installed"));
}
