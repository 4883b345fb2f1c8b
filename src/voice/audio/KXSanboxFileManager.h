#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace sorvel {

template <class T>
class SharedInstance;

// Paths and files in the program's Documents folder (recordings, downloaded firmware files).
class KXSanboxFileManager {
  public:
    static KXSanboxFileManager* sharedManager();

    // The full path of `fileName` inside the Documents folder; empty when the folder cannot be made.
    QString getAFilePathBasedOnAFileName(const QString& fileName) const;
    // The file opened for appending (created private to the user, 0600, when missing); without `isAppend` an
    // existing file is removed first. None for an empty path or a file that cannot be opened.
    std::unique_ptr<QFile> createFileHandleWithPath(const QString& path, bool isAppend) const;

    QString getSanboxDocumentPath() const;
    QStringList getAllFileNamesInDocument() const;
    // Total size of the files below the Documents folder, "%.2f M".
    QString getCacheSizeInDocument() const;
    // Removes everything directly inside the Documents folder; true when nothing failed.
    bool clearCacheInDocument() const;
    bool deleteFileWithFilePath(const QString& path) const;

  private:
    friend class SharedInstance<KXSanboxFileManager>;
    KXSanboxFileManager() = default;
};

}  // namespace sorvel
