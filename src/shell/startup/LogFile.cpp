#include "shell/startup/LogFile.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/StandardOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace sorvel {

namespace {
QString logFolder() {
    return AppPaths::documentsPath("Log");
}

// Creates the file with its seed only when it does not exist yet; an existing file is left as it is.
void createSeeded(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, AppPaths::kPrivateFile)) {
        if (!file.exists()) {
            KXLog("cannot create the log file: %1", file.errorString());
        }
        return;
    }
    file.write(LogFile::kSeed);
}

void redirectOutputTo(const QString& path) {
    StandardOutput* output = Seam<StandardOutput>::tryGet();
    if (!output) {
        return;
    }
    if (output->isTerminal()) {
        KXLog("已经连接终端");
        return;
    }
    if (!output->redirectTo(path)) {
        KXLog("cannot write to the log file: output stays where it was");
    }
}

// Deletes the oldest run logs in `folder` beyond the kept number, never `current`. Only names that a launch
// gives count; other files in the folder are left alone. Without a log folder nothing is looked at: a QDir of
// an empty path would be the working folder.
void pruneRunLogs(const QString& folderPath, const QString& current) {
    static const QRegularExpression runLogName(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.log$)");
    if (folderPath.isEmpty() || !QDir::isAbsolutePath(folderPath)) {
        return;
    }
    const QString currentName = QFileInfo(current).fileName();
    QDir folder(folderPath);
    QStringList others = folder.entryList(QDir::Files).filter(runLogName);
    others.removeAll(currentName);
    // The names are launch times that sort as text; the current run's file counts as one of the kept ones.
    std::sort(others.begin(), others.end(), std::greater<>());
    for (const QString& name : others.mid(LogFile::kKeptRunLogs - 1)) {
        if (!folder.remove(name)) {
            KXLog("cannot delete the old log file %1", name);
        }
    }
}
}  // namespace

QString LogFile::fileNameFor(const QDateTime& launchTime) {
    return QLocale(QLocale::Chinese, QLocale::China).toString(launchTime, "yyyy-MM-dd HH:mm:ss") + ".log";
}

QString LogFile::pathFor(const QDateTime& launchTime) {
    const QString folder = logFolder();
    return folder.isEmpty() ? QString() : folder + "/" + fileNameFor(launchTime);
}

QString LogFile::redirectNSlogToDocumentFolder(const QDateTime& launchTime) {
    const QString folder = logFolder();
    if (AppPaths::ensureDir(folder).isEmpty()) {
        KXLog("cannot create the log folder");
    }
    const QString path = pathFor(launchTime);
    createSeeded(path);
    redirectOutputTo(path);
    // After the redirection, so that what it logs is in this run's file.
    pruneRunLogs(folder, path);
    return path;
}

}  // namespace sorvel
