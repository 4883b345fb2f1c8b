/*
 * Exercises the WAV recorder and the documents-folder file manager under a virtual clock installed
 * at the scheduler seam, so file names built from the clock are predictable. Each recording runs
 * beginRecord, any number of writePcmData calls, then endRecord. The header is checked at byte
 * offsets 4, 24, 28 and 40 and again through the soxi tool. Other tests cover names that collide
 * within one second, keeping only the newest recordings, private permissions, a missing documents
 * folder, and the file manager's create, append, list, size and delete calls.
 */
#include "fakes/VirtualScheduler.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "support/TestEnvironment.h"
#include "voice/audio/KXAudioObjectManager.h"
#include "voice/audio/KXSanboxFileManager.h"
#include "voice/audio/RecordingFiles.h"
#include "voice/commands/DQWSqliteOperation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace sorvel {
namespace {

// What sox's own reader says about a WAV file: "<rate> <channels> <bits> <samples>".
QString soxiSummary(const QString& path) {
    // Runs soxi once per option, in the order rate, channels, bits and sample count, and joins the
    // trimmed answers with single spaces. A run that takes over 10 s or exits non-zero returns an
    // error text instead, which no expected summary matches.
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

// Reads an unsigned 32-bit little-endian field, the way WAV header fields are stored. The caller
// must keep offset + 4 within the bytes.
quint32 le32(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

class RecordingFile : public testing::Test {
  protected:
    // The clock is fixed at construction, so the first recording's name is the clock's stamp to
    // the second plus .wav.
    test::VirtualScheduler& clock = Seam<Scheduler>::install(
        std::make_unique<test::VirtualScheduler>(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5))));
    // Every test uses the same shared recorder; only the clock is new.
    KXAudioObjectManager* recorder = KXAudioObjectManager::sharedManager();
};

TEST_F(RecordingFile, ARecordingWithoutSamplesIsAValid44ByteFile) {
    recorder->beginRecord();
    EXPECT_EQ(recorder->fileName(), "20261214093005.wav");
    EXPECT_EQ(recorder->filePath(),
              QDir(test::TestEnvironment::documentsDir()).filePath("20261214093005.wav"));
    recorder->endRecord();
    const QByteArray bytes = test::readFile(recorder->filePath());
    // 44 bytes is the header alone. The RIFF size is 36, the file size less 8, and the data size
    // is 0, which soxi reads as zero samples.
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

    const QByteArray bytes = test::readFile(recorder->filePath());
    // 50 × 1280 = 64000 data bytes plus the 44-byte header. RIFF size 64036 = 64044 − 8, byte rate
    // 32000 = 16000 samples/s × 1 channel × 2 bytes, and soxi counts 64000 / 2 = 32000 samples.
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

TEST_F(RecordingFile, RecordingsOfTheSameSecondEachGetAFileOfTheirOwn) {
    recorder->beginRecord();
    recorder->writePcmData(QByteArray(6400, 'a'));
    recorder->endRecord();
    const QString first = recorder->filePath();

    clock.advance(400);  // still 09:30:05
    recorder->beginRecord();
    recorder->writePcmData(QByteArray(320, 'b'));
    recorder->endRecord();
    // A second recording within the same second gets a _2 suffix instead of overwriting the first,
    // while createTime stays the bare stamp.
    EXPECT_EQ(recorder->fileName(), "20261214093005_2.wav");
    EXPECT_EQ(test::readFile(first).size(), 44 + 6400);
    EXPECT_EQ(test::readFile(recorder->filePath()).size(), 44 + 320);
    EXPECT_EQ(recorder->createTime(), "20261214093005");

    // 400 stayed inside the same second; 1000 more crosses into the next, so the plain name is
    // free again and three files exist.
    clock.advance(1000);
    recorder->beginRecord();
    recorder->endRecord();
    EXPECT_EQ(recorder->fileName(), "20261214093006.wav");
    EXPECT_EQ(QDir(test::TestEnvironment::documentsDir()).entryList(QDir::Files).size(), 3);
}

TEST_F(RecordingFile, StartingARecordingKeepsOnlyTheNewestAndLeavesOtherFilesAlone) {
    const QDir documents(KXSanboxFileManager::sharedManager()->getSanboxDocumentPath());
    // Older recordings, written in no particular order, and files that are not recordings.
    QStringList older;
    for (int day = 1; day <= RecordingFiles::kKeptRecordings; ++day) {
        // The day counter wraps into 1..28, so removeDuplicates is needed whenever kKeptRecordings
        // exceeds 28.
        older << QString("202611%1080000.wav").arg(day % 28 + 1, 2, 10, QChar('0'));
    }
    older.removeDuplicates();
    older << "20261101080000_2.wav"
          << "20261101080000_10.wav";
    for (const QString& name : older + QStringList{"notes.wav", "firmware.bin", "20261101.wav"}) {
        QFile(documents.filePath(name)).open(QIODevice::WriteOnly);
    }
    // Sorts oldest first, by the 14-digit stamp and then by numeric suffix, with an unsuffixed
    // 18-character name counting as 1. This puts _10 after _2, where plain string order would put
    // it first.
    std::sort(older.begin(), older.end(), [](const QString& a, const QString& b) {
        auto order = [](const QString& name) {
            return std::make_pair(name.left(14), name.size() > 18 ? name.mid(15).chopped(4).toInt() : 1);
        };
        return order(a) < order(b);
    });

    recorder->beginRecord();
    recorder->endRecord();
    // With the new recording there are older.size() + 1 files, and the surplus oldest ones must be
    // gone. For example, with 30 older names and a limit of 28, 30 + 1 − 28 = 3 would be deleted.
    const qsizetype surplus = older.size() + 1 - RecordingFiles::kKeptRecordings;
    for (qsizetype i = 0; i < older.size(); ++i) {
        EXPECT_EQ(documents.exists(older[i]), i >= surplus) << older[i].toStdString();
    }
    EXPECT_TRUE(documents.exists(recorder->fileName()));
    // Files not named like a recording, including a bare eight-digit .wav name, stay untouched.
    for (const char* other : {"notes.wav", "firmware.bin", "20261101.wav"}) {
        EXPECT_TRUE(documents.exists(other)) << other;
    }
}

TEST_F(RecordingFile, TheDocumentsTreeIsPrivateUnderUmask022) {
    // Under umask 022, default creation gives 0755 folders and 0644 files, so the 0700 and 0600
    // modes checked below must be set by the code itself.
    const mode_t previous = ::umask(022);
    recorder->beginRecord();
    recorder->writePcmData(QByteArray(1280, 'a'));
    recorder->endRecord();
    // Cleaning an absent table is only a way to make the database file exist for the mode check.
    DQWSqliteOperation::shareOperation()->cleanTableWithtableName("absent");  // opens the database
    ::umask(previous);

    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    for (const QString& folder : {data, data + "/sorvel", test::TestEnvironment::documentsDir()}) {
        EXPECT_EQ(test::unixMode(folder), 0700) << folder.toStdString();
    }
    for (const QString& file : {recorder->filePath(), DQWSqliteOperation::databasePath()}) {
        EXPECT_EQ(test::unixMode(file), 0600) << file.toStdString();
    }
}

TEST_F(RecordingFile, WithoutADocumentsFolderNothingIsWrittenAndTheEndSaysSo) {
    QStringList lines;
    log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    // The data folder is a plain file, so the Documents folder cannot be made.
    const QString blocker = test::TestEnvironment::home() + "/not-a-folder";
    QFile(blocker).open(QIODevice::WriteOnly);
    // XDG_DATA_HOME now points at a plain file, so no folder below it can be created.
    qputenv("XDG_DATA_HOME", blocker.toUtf8());

    recorder->beginRecord();
    recorder->writePcmData(QByteArray(1280, 'a'));
    recorder->endRecord();
    // With no folder the recording has no path, and endRecord logs the missing-file message
    // exactly once.
    EXPECT_TRUE(recorder->filePath().isEmpty());
    EXPECT_TRUE(lines.filter("录音存储文件不存在").size() == 1) << lines.join("\n").toStdString();
}

TEST(SanboxFileManager, CreatesReplacesAppendsAndClearsFilesInTheDocumentsFolder) {
    KXSanboxFileManager* files = KXSanboxFileManager::sharedManager();
    const QString path = files->getAFilePathBasedOnAFileName("firmware.bin");
    EXPECT_EQ(path, QDir(test::TestEnvironment::documentsDir()).filePath("firmware.bin"));
    // An empty path yields no handle.
    EXPECT_EQ(files->createFileHandleWithPath(QString(), false), nullptr);

    files->createFileHandleWithPath(path, false)->write("one");
    // Append true adds to the existing file and append false truncates it, as the "onetwo" and
    // "three" reads show.
    files->createFileHandleWithPath(path, true)->write("two");
    EXPECT_EQ(test::readFile(path), "onetwo");
    files->createFileHandleWithPath(path, false)->write("three");
    EXPECT_EQ(test::readFile(path), "three");
    EXPECT_EQ(test::unixMode(path), 0600);

    QDir(test::TestEnvironment::documentsDir()).mkpath("Log");
    files->createFileHandleWithPath(test::TestEnvironment::documentsDir() + "/Log/a.log", false)
        ->write(QByteArray(1024 * 1024, 'x'));
    EXPECT_EQ(files->getAllFileNamesInDocument(), QStringList({"Log", "firmware.bin"}));
    // 1 MiB in Log plus the five bytes of firmware.bin rounds to "1.00 M".
    EXPECT_EQ(files->getCacheSizeInDocument(), "1.00 M");

    EXPECT_TRUE(files->deleteFileWithFilePath(path));
    // A second delete of the same path reports false.
    EXPECT_FALSE(files->deleteFileWithFilePath(path));
    // clearCacheInDocument empties the whole documents folder, subfolder included.
    EXPECT_TRUE(files->clearCacheInDocument());
    EXPECT_TRUE(files->getAllFileNamesInDocument().isEmpty());
}

}  // namespace
}  // namespace sorvel
