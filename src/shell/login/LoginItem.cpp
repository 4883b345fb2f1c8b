#include "shell/login/LoginItem.h"

#include "foundation/LanguageManger.h"
#include "platform/AppPaths.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sorvel {

namespace {

// The session reads the entry; nobody but its owner may change what it starts.
constexpr QFileDevice::Permissions kEntryMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// An Exec argument: quoted when it holds a reserved character, with ", `, $ and \ escaped inside the quotes;
// then "%" doubled (field codes) and every backslash doubled again (the string type of the file format).
QString execArgument(const QString& path) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (const QChar c : path) {
        needsQuotes = needsQuotes || reserved.contains(c);
    }
    QString argument;
    for (const QChar c : path) {
        if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            argument += '\\';
        }
        argument += c;
    }
    if (needsQuotes) {
        argument = '"' + argument + '"';
    }
    argument.replace("%", "%%");
    argument.replace("\\", "\\\\");
    return argument;
}

}  // namespace

QString LoginItem::autostartPath() {
    // The parent of our configuration folder is $XDG_CONFIG_HOME (or ~/.config); without a home folder
    // there is none.
    const QString configDir = AppPaths::configDir();
    return configDir.isEmpty() ? QString() : QFileInfo(configDir).path() + "/autostart/sorvel.desktop";
}

QByteArray LoginItem::desktopEntryFor(const QString& executable) {
    QString entry;
    entry += "[Desktop Entry]\n";
    entry += "Type=Application\n";
    entry += "Name=Sorvel\n";
    entry += "Exec=" + execArgument(executable) + "\n";
    entry += "Icon=sorvel\n";
    entry += "Terminal=false\n";
    entry += "X-GNOME-Autostart-enabled=true\n";
    return entry.toUtf8();
}

void LoginItem::setttingBootUpAction() {
    selfStartUponStartup(LanguageManger::sharedLanguageManger()->bootUpSwitch());
}

void LoginItem::selfStartUponStartup(bool enabled, const QString& executable) {
    const QString path = autostartPath();
    if (path.isEmpty()) {
        KXLog("no home folder: no start-at-login entry");
        return;
    }
    if (!enabled) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            KXLog("cannot remove the start-at-login entry");
        }
        return;
    }
    const QString program = executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable;
    const QByteArray entry = desktopEntryFor(QFileInfo(program).absoluteFilePath());
    QFile current(path);
    // permissions() also reports what the running user may do (the ReadUser and WriteUser bits); only the
    // file's own mode counts.
    constexpr QFileDevice::Permissions fileModeBits =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOther;
    if (current.open(QIODevice::ReadOnly) && current.readAll() == entry &&
        (current.permissions() & fileModeBits) == kEntryMode) {
        return;  // already as it should be: left alone, so its modification time stays
    }
    current.close();
    // The new file's mode is set on its own descriptor, so the process umask does not decide it.
    QSaveFile file(path);
    if (AppPaths::ensureDirKeepingMode(QFileInfo(path).path()).isEmpty() ||
        !file.open(QIODevice::WriteOnly) || !file.setPermissions(kEntryMode) ||
        file.write(entry) != entry.size() || !file.commit()) {
        KXLog("cannot write the start-at-login entry");
    }
}

}  // namespace sorvel
