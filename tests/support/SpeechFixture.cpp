#include "support/SpeechFixture.h"

#include <QProcess>
#include <QTemporaryDir>

namespace sorvel::test {

QByteArray spokenPcm16k(const QString& phrase, int wordsPerMinute) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("speech.wav");
    if (QProcess::execute("espeak-ng", {"-s", QString::number(wordsPerMinute), "-w", wav, phrase}) != 0) {
        return {};
    }
    QProcess sox;
    // No dither: sox otherwise adds noise from a time-seeded generator when it resamples, and the same
    // phrase would reach the recogniser as different samples on every run.
    sox.start("sox", {"-D", wav, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", "-L", "-t",
                      "raw", "-"});
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0) {
        return {};
    }
    return sox.readAllStandardOutput();
}

}  // namespace sorvel::test
