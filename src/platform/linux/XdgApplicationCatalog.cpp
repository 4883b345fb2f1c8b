/*
 * Lists and launches the desktop entries in the XDG data folders. installedApplications walks
 * dataDirs() in order of precedence and searches each applications/ tree for .desktop files. It
 * derives an id from each relative path and keeps only the first file for that id. readEntry and
 * the checks that follow drop entries that are not applications, are hidden, are missing a name,
 * have an Exec line that does not parse, or have a TryExec program that does not exist. Icons are
 * looked up only when asked for, and the list is sorted by name. launchApplication reads the entry
 * again, expands Exec, resolves the program on PATH and starts it detached.
 */
#include "platform/linux/XdgApplicationCatalog.h"

#include "platform/linux/DesktopEntryFile.h"
#include "platform/linux/LinuxSystemLocale.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace sorvel {

namespace {
// The icon size that the pages show; the nearest size a theme offers at or above it is taken.
constexpr int kPreferredIconSize = 64;

// The size check comes before open, so files over the limit are never read. A path that cannot be
// opened, or an entry whose Type is not Application, gives nullopt.
std::optional<DesktopEntryFile> readEntry(const QString& path) {
    QFile file(path);
    if (file.size() > DesktopEntryFile::kMaxBytes || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    DesktopEntryFile entry = DesktopEntryFile::parse(file.read(DesktopEntryFile::kMaxBytes + 1));
    if (!entry.isEntry() || entry.value("Type") != QStringLiteral("Application")) {
        return std::nullopt;
    }
    return entry;
}

// A program containing a slash must be an executable regular file at that path. A bare name is
// looked up on PATH.
bool programExists(const QString& program) {
    if (program.contains('/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QImage readImage(const QString& path) {
    QImageReader reader(path);
    return reader.read();
}

// The icon file of a theme icon name in one data folder's hicolor theme: the smallest size at or above the
// preferred one, else the largest.
QString hicolorIcon(const QString& dataDir, const QString& iconName) {
    // Only folders named like "48x48" count, and the first number is taken as the size. Sorting
    // orders the pairs by size: with 32, 48, 128 and 256, the first at or above 64 is 128. With
    // only 32 and 48, the last one, 48, is returned.
    static const QRegularExpression sizeFolder("^(\\d+)x\\d+$");
    const QDir theme(dataDir + "/icons/hicolor");
    QList<std::pair<int, QString>> found;
    for (const QString& folder : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch size = sizeFolder.match(folder);
        const QString file = theme.filePath(folder + "/apps/" + iconName + ".png");
        if (size.hasMatch() && QFileInfo::exists(file)) {
            found.append({size.captured(1).toInt(), file});
        }
    }
    std::sort(found.begin(), found.end());
    for (const auto& [size, file] : found) {
        if (size >= kPreferredIconSize) {
            return file;
        }
    }
    return found.isEmpty() ? QString() : found.last().second;
}

QImage iconImage(const QString& icon, const QStringList& dataDirs) {
    if (icon.isEmpty()) {
        return {};
    }
    if (QDir::isAbsolutePath(icon)) {
        return readImage(icon);
    }
    // The extension is stripped, so "foo.png" is looked up as "foo". Every data folder's hicolor
    // theme is searched before any pixmaps/ folder, and in pixmaps/ .png is tried before .xpm.
    static const QRegularExpression imageExtension("\\.(png|xpm|svg)$");
    QString name = icon;
    name.remove(imageExtension);
    for (const QString& dir : dataDirs) {
        const QString file = hicolorIcon(dir, name);
        if (!file.isEmpty()) {
            return readImage(file);
        }
    }
    for (const QString& dir : dataDirs) {
        for (const char* extension : {".png", ".xpm"}) {
            const QString file = dir + "/pixmaps/" + name + extension;
            if (QFileInfo::exists(file)) {
                return readImage(file);
            }
        }
    }
    return {};
}
}  // namespace

// The home folder defaults to ~/.local/share and always comes first. Entries in the system list
// that are relative or repeated are dropped: "/usr/share::rel:/usr/share" adds only /usr/share.
QStringList XdgApplicationCatalog::dataDirs() {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty()) {
        home = QDir::homePath() + "/.local/share";
    }
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty()) {
        system = "/usr/local/share:/usr/share";
    }
    QStringList dirs{home};
    for (const QString& dir : system.split(':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir) && !dirs.contains(dir)) {
            dirs << dir;
        }
    }
    return dirs;
}

QList<InstalledApplication> XdgApplicationCatalog::installedApplications(bool withIcons) {
    const QStringList dirs = dataDirs();
    const QString locale = LinuxSystemLocale::messagesLocaleName();
    QSet<QString> seenIds;
    QList<InstalledApplication> applications;
    for (const QString& dir : dirs) {
        const QDir applicationsDir(dir + "/applications");
        QDirIterator files(applicationsDir.path(), {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = QFileInfo(files.next()).absoluteFilePath();
            // The id of an entry in a sub-folder joins the folders with "-" ("kde/a.desktop" is
            // "kde-a.desktop").
            const QString id = applicationsDir.relativeFilePath(path).replace('/', '-');
            // The id is marked as seen before the file is parsed, so an earlier entry that is
            // rejected or hidden still hides later files with the same id.
            if (seenIds.contains(id)) {
                continue;
            }
            seenIds.insert(id);
            const std::optional<DesktopEntryFile> entry = readEntry(path);
            if (!entry || entry->boolean("NoDisplay") || entry->boolean("Hidden") ||
                entry->boolean("Terminal")) {
                continue;
            }
            const QString name = entry->localeString("Name", locale).value_or(QString());
            const QString exec = entry->value("Exec").value_or(QString());
            const QString tryExec = entry->value("TryExec").value_or(QString());
            // execArguments is called here only to check that Exec parses; its result is thrown
            // away, and the icon is passed as empty.
            if (name.isEmpty() || !DesktopEntryFile::execArguments(exec, {}, name, path) ||
                (!tryExec.isEmpty() && !programExists(tryExec))) {
                continue;
            }
            InstalledApplication application{path, name, {}};
            if (withIcons) {
                application.icon = iconImage(entry->value("Icon").value_or(QString()), dirs);
            }
            applications.append(application);
        }
    }
    // A stable sort keeps the scan order, and so the folder precedence, among names that compare
    // equal.
    std::stable_sort(applications.begin(), applications.end(),
                     [](const InstalledApplication& a, const InstalledApplication& b) {
                         return QString::localeAwareCompare(a.name, b.name) < 0;
                     });
    return applications;
}

bool XdgApplicationCatalog::launchApplication(const QString& entryPath) {
    const std::optional<DesktopEntryFile> entry = readEntry(entryPath);
    if (!entry) {
        return false;
    }
    const QString name =
        entry->localeString("Name", LinuxSystemLocale::messagesLocaleName()).value_or(QString());
    const std::optional<QStringList> arguments = DesktopEntryFile::execArguments(
        entry->value("Exec").value_or(QString()), entry->value("Icon").value_or(QString()), name, entryPath);
    if (!arguments) {
        return false;
    }
    // The first argument is the program, and a bare name is resolved on PATH. An empty result
    // means it was not found, and the launch fails. An empty Path value leaves the child in this
    // process's working directory.
    QString program = arguments->first();
    if (!program.contains('/')) {
        program = QStandardPaths::findExecutable(program);
    }
    if (program.isEmpty()) {
        return false;
    }
    return QProcess::startDetached(program, arguments->mid(1), entry->value("Path").value_or(QString()));
}

}  // namespace sorvel
