/*
 * Resolves and manages files in the Documents folder. Each method derives the folder again through
 * AppPaths::ensureDir, and an empty result, meaning the folder could not be made, gives an empty
 * path, an empty list or a size of "0.00 M". createFileHandleWithPath opens files private to the
 * user and replaces an existing file unless it is appending. Clearing removes each top-level entry
 * and reports whether all of them went.
 */
#include "voice/audio/KXSanboxFileManager.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/SharedInstance.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace sorvel {

KXSanboxFileManager* KXSanboxFileManager::sharedManager() {
    return &SharedInstance<KXSanboxFileManager>::get();
}

QString KXSanboxFileManager::getSanboxDocumentPath() const {
    return AppPaths::ensureDir(AppPaths::documentsDir());
}

QString KXSanboxFileManager::getAFilePathBasedOnAFileName(const QString& fileName) const {
    const QString documents = getSanboxDocumentPath();
    return documents.isEmpty() ? QString() : QDir(documents).filePath(fileName);
}

std::unique_ptr<QFile> KXSanboxFileManager::createFileHandleWithPath(const QString& path,
                                                                     bool isAppend) const {
    if (path.isEmpty()) {
        return nullptr;
    }
    // Without append, an existing file is deleted so the new handle starts from an empty file.
    if (!isAppend && QFileInfo::exists(path)) {
        QFile::remove(path);
    }
    auto file = std::make_unique<QFile>(path);
    if (!AppPaths::openPrivate(*file)) {
        KXLog("cannot open %1: %2", path, file->errorString());
        return nullptr;
    }
    return file;
}

QStringList KXSanboxFileManager::getAllFileNamesInDocument() const {
    const QString documents = getSanboxDocumentPath();
    if (documents.isEmpty()) {
        return {};
    }
    // Hidden and system entries are listed too, so clearing reaches them. "." and ".." are
    // excluded, so the folder itself and its parent are never targets.
    return QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name);
}

QString KXSanboxFileManager::getCacheSizeInDocument() const {
    qint64 total = 0;
    const QString documents = getSanboxDocumentPath();
    if (!documents.isEmpty()) {
        // Files in every subfolder are counted, not only the top-level ones.
        QDirIterator it(documents, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            total += it.fileInfo().size();
        }
    }
    // Bytes become mebibytes: 3,145,728 bytes give "3.00 M".
    return QString::asprintf("%.2f M", static_cast<double>(total) / 1024.0 / 1024.0);
}

bool KXSanboxFileManager::clearCacheInDocument() const {
    const QString documents = getSanboxDocumentPath();
    bool allRemoved = true;
    // The list is empty when the folder is unavailable, so documents is never empty inside this
    // loop.
    for (const QString& name : getAllFileNamesInDocument()) {
        const QString path = QStringLiteral("%1/%2").arg(documents, name);
        const QFileInfo info(path);
        const bool removed =
            info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
        if (!removed) {
            KXLog("缓存清除错误：%1", path);
            // A failure is logged and remembered, but the remaining entries are still tried.
            allRemoved = false;
        }
    }
    return allRemoved;
}

bool KXSanboxFileManager::deleteFileWithFilePath(const QString& path) const {
    if (!QFileInfo::exists(path)) {
        KXLog("文件不存在:%1", path);
        return false;
    }
    const bool removed = QFile::remove(path);
    KXLog(removed ? "删除文件成功" : "删除文件失败");
    return removed;
}

}  // namespace sorvel
