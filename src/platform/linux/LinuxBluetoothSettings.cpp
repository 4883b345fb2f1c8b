/*
 * Looks up each candidate program on PATH in turn and starts the first one found, detached, with
 * its arguments. canOpen and open each search again.
 */
#include "platform/linux/LinuxBluetoothSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace sorvel {

QStringList LinuxBluetoothSettings::command() {
    const QList<QStringList> candidates = {
        {"gnome-control-center", "bluetooth"},
        {"blueman-manager"},
        {"systemsettings", "kcm_bluetooth"},
    };
    for (const QStringList& candidate : candidates) {
        const QString program = QStandardPaths::findExecutable(candidate.first());
        if (!program.isEmpty()) {
            // The found full path replaces the program name; the remaining words are its
            // arguments.
            return QStringList{program} + candidate.mid(1);
        }
    }
    return {};
}

bool LinuxBluetoothSettings::canOpen() const {
    return !command().isEmpty();
}

bool LinuxBluetoothSettings::open() {
    const QStringList found = command();
    return !found.isEmpty() && QProcess::startDetached(found.first(), found.mid(1));
}

}  // namespace sorvel
