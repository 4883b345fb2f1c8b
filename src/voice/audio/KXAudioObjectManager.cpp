#include "voice/audio/KXAudioObjectManager.h"

#include "foundation/StringCoding.h"
#include "platform/Log.h"
#include "platform/SharedInstance.h"
#include "voice/audio/AudioLevel.h"
#include "voice/audio/KXSanboxFileManager.h"
#include "voice/audio/RecordingFiles.h"
#include "voice/audio/WavHeader.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace sorvel {
namespace {
constexpr qint64 kHeaderBytes = 44;
}

KXAudioObjectManager* KXAudioObjectManager::sharedManager() {
    return &SharedInstance<KXAudioObjectManager>::get();
}

void KXAudioObjectManager::beginRecord() {
    KXLog("****** 音频文件写入开始 ******");
    QMutexLocker locker(&mutex_);
    createTime_ = kx_getCurrentDateString();
    KXSanboxFileManager* files = KXSanboxFileManager::sharedManager();
    const QString documents = files->getSanboxDocumentPath();
    // A second recording within the same second gets a name of its own instead of replacing the first.
    fileName_ = documents.isEmpty() ? createTime_ + QStringLiteral(".wav")
                                    : RecordingFiles::freeName(documents, createTime_);
    filePath_ = documents.isEmpty() ? QString() : QDir(documents).filePath(fileName_);
    fileHandler_ = files->createFileHandleWithPath(filePath_, false);
    const bool opened = fileHandler_ != nullptr;
    const QString current = fileName_;
    // The header goes first with no samples counted, so the file is a valid, empty recording until it ends.
    recording_ = fileHandler_ && fileHandler_->write(pcmWavHeader(0)) == kHeaderBytes;
    KXLog("====文件路径%1", filePath_);
    // Old recordings are only files in the folder: the audio threads need not wait while they are deleted.
    locker.unlock();
    if (opened) {
        RecordingFiles::keepNewest(documents, RecordingFiles::kKeptRecordings, current);
    }
}

void KXAudioObjectManager::writePcmData(const QByteArray& pcm) {
    QMutexLocker locker(&mutex_);
    // Audio that arrives after the end would lie behind the samples the header counts: it is dropped.
    if (!recording_ || !fileHandler_) {
        return;
    }
    fileHandler_->write(pcm);
}

void KXAudioObjectManager::endRecord() {
    QMutexLocker locker(&mutex_);
    KXLog("****** 音频文件写入完成 ******");
    KXLog("%1", filePath_);
    if (filePath_.isEmpty() || !QFileInfo::exists(filePath_)) {
        KXLog("录音存储文件不存在");
        return;
    }
    if (!recording_) {
        return;  // finished already: a release whose press started no recognition
    }
    recording_ = false;
    KXLog("--- 为pcm文件写入wav头 ---");
    fileHandler_->close();
    fileHandler_.reset();
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadWrite)) {
        KXLog("cannot complete the recording %1: %2", filePath_, file.errorString());
        return;
    }
    const qint64 dataBytes = std::max<qint64>(0, file.size() - kHeaderBytes);
    file.write(pcmWavHeader(static_cast<quint32>(dataBytes)));
}

int KXAudioObjectManager::isQuite(const QByteArray& chunk) {
    return meterAudioLevel(chunk);
}

}  // namespace sorvel
