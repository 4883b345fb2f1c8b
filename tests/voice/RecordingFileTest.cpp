#include "fakes/VirtualScheduler.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "support/TestEnvironment.h"
#include "voice/audio/KXAudioObjectManager.h"
#include "voice/audio/KXSanboxFileManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>

namespace sorvel {
namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What sox's own reader says about a WAV file: "<rate> <channels> <bits> <samples>".
QString soxiSummary(const QString& path) {
    QString summary;
    for (const char* option : {"-r", "-c", "-b", "-s"}) {
        QProcess soxi;
        soxi.start("soxi", {option, path});
        if (!soxi.waitForFinished(10000) || soxi.exitCode() != 0) {
            return "soxi failed: " + QString::fromUtf8(soxi.readAllStandardError());
        }
        summary += QString::fromUtf8(soxi.readAllStandardOutput()).trimmed() + " ";
    }
    return summary.trimmed();
}

quint32 le32(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

class RecordingFile : public testing::Test {
  protected:
    test::VirtualScheduler& clock = Seam<Scheduler>::install(
        std::make_unique<test::VirtualScheduler>(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5))));
    KXAudioObjectManager* recorder = KXAudioObjectManager::sharedManager();
};

TEST_F(RecordingFile, ARecordingWithoutSamplesIsAValid44ByteFile) {
    recorder->beginRecord();
    EXPECT_EQ(recorder->fileName(), "20261214093005.wav");
    EXPECT_EQ(recorder->filePath(),
              QDir(test::TestEnvironment::documentsDir()).filePath("20261214093005.wav"));
    recorder->endRecord();
    const QByteArray bytes = readFile(recorder->filePath());
    ASSERT_EQ(bytes.size(), 44);
    EXPECT_EQ(le32(bytes, 4), 36u);
    EXPECT_EQ(le32(bytes, 40), 0u);
    EXPECT_EQ(soxiSummary(recorder->filePath()), "16000 1 16 0");
}

TEST_F(RecordingFile, TwoSecondsOfAudioGiveA64044ByteFileAndLaterAudioIsDropped) {
    recorder->beginRecord();
    QByteArray pcm;
    for (int i = 0; i < 50; ++i) {  // 50 chunks of 1280 bytes: 2 s
        const QByteArray chunk(1280, static_cast<char>(i));
        pcm += chunk;
        recorder->writePcmData(chunk);
    }
    recorder->endRecord();
    recorder->writePcmData(QByteArray(1280, 'x'));  // arrives after the end: must not change the file
    recorder->endRecord();                          // a release without a new press: nothing changes

    const QByteArray bytes = readFile(recorder->filePath());
    ASSERT_EQ(bytes.size(), 64044);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(le32(bytes, 4), 64036u);
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(bytes, 24), 16000u);
    EXPECT_EQ(le32(bytes, 28), 32000u);
    EXPECT_EQ(bytes.mid(36, 4), "data");
    EXPECT_EQ(le32(bytes, 40), 64000u);
    EXPECT_EQ(bytes.mid(44), pcm);
    EXPECT_EQ(soxiSummary(recorder->filePath()), "16000 1 16 32000");
}

TEST_F(RecordingFile, ASecondRecordingInTheSameSecondReplacesTheFirstAndANewSecondMakesANewFile) {
    recorder->beginRecord();
    recorder->writePcmData(QByteArray(6400, 'a'));
    recorder->endRecord();
    const QString first = recorder->filePath();

    clock.advance(400);  // still 09:30:05
    recorder->beginRecord();
    recorder->writePcmData(QByteArray(320, 'b'));
    recorder->endRecord();
    EXPECT_EQ(recorder->filePath(), first);
    EXPECT_EQ(readFile(first).size(), 44 + 320);

    clock.advance(1000);
    recorder->beginRecord();
    recorder->endRecord();
    EXPECT_EQ(recorder->fileName(), "20261214093006.wav");
    EXPECT_EQ(QDir(test::TestEnvironment::documentsDir()).entryList(QDir::Files).size(), 2);
}

TEST_F(RecordingFile, WithoutADocumentsFolderNothingIsWrittenAndTheEndSaysSo) {
    QStringList lines;
    log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    // The data folder is a plain file, so the Documents folder cannot be made.
    const QString blocker = test::TestEnvironment::home() + "/not-a-folder";
    QFile(blocker).open(QIODevice::WriteOnly);
    qputenv("XDG_DATA_HOME", blocker.toUtf8());

    recorder->beginRecord();
    recorder->writePcmData(QByteArray(1280, 'a'));
    recorder->endRecord();
    EXPECT_TRUE(recorder->filePath().isEmpty());
    EXPECT_TRUE(lines.filter("录音存储文件不存在").size() == 1) << lines.join("\n").toStdString();
}

TEST(SanboxFileManager, CreatesReplacesAppendsAndClearsFilesInTheDocumentsFolder) {
    KXSanboxFileManager* files = KXSanboxFileManager::sharedManager();
    const QString path = files->getAFilePathBasedOnAFileName("firmware.bin");
    EXPECT_EQ(path, QDir(test::TestEnvironment::documentsDir()).filePath("firmware.bin"));
    EXPECT_EQ(files->createFileHandleWithPath(QString(), false), nullptr);

    files->createFileHandleWithPath(path, false)->write("one");
    files->createFileHandleWithPath(path, true)->write("two");
    EXPECT_EQ(readFile(path), "onetwo");
    files->createFileHandleWithPath(path, false)->write("three");
    EXPECT_EQ(readFile(path), "three");
    const auto rwGroupOther = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(
        QFile::permissions(path) & rwGroupOther,  // 0644
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    QDir(test::TestEnvironment::documentsDir()).mkpath("Log");
    files->createFileHandleWithPath(test::TestEnvironment::documentsDir() + "/Log/a.log", false)
        ->write(QByteArray(1024 * 1024, 'x'));
    EXPECT_EQ(files->getAllFileNamesInDocument(), QStringList({"Log", "firmware.bin"}));
    EXPECT_EQ(files->getCacheSizeInDocument(), "1.00 M");

    EXPECT_TRUE(files->deleteFileWithFilePath(path));
    EXPECT_FALSE(files->deleteFileWithFilePath(path));
    EXPECT_TRUE(files->clearCacheInDocument());
    EXPECT_TRUE(files->getAllFileNamesInDocument().isEmpty());
}

}  // namespace
}  // namespace sorvel
