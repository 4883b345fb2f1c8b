#include "platform/ServiceSettings.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/SharedInstance.h"

#include <QFileInfo>
#include <QSettings>

namespace sorvel {

namespace {
struct DefaultServiceSettings : ServiceSettings {
    DefaultServiceSettings()
        : ServiceSettings(ServiceSettings::defaultIniPath(), QProcessEnvironment::systemEnvironment()) {}
};
}  // namespace

ServiceSettings& ServiceSettings::shared() {
    return SharedInstance<DefaultServiceSettings>::get();
}

QString ServiceSettings::defaultIniPath() {
    return AppPaths::configDir() + "/services.ini";
}

ServiceSettings::ServiceSettings(const QString& iniPath, const QProcessEnvironment& environment)
    : environment_(environment) {
    const QFileInfo info(iniPath);
    if (!info.exists()) {
        return;
    }
    const auto othersCanRead = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (info.permissions() & othersCanRead) {
        fileProblem_ = QString(
                           "%1 can be read by other users; its settings are ignored until it is made "
                           "private (chmod 600 %1)")
                           .arg(iniPath);
        KXLog(fileProblem_);
        return;
    }
    QSettings ini(iniPath, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        fileProblem_ = QString("%1 could not be read").arg(iniPath);
        KXLog(fileProblem_);
        return;
    }
    for (const QString& key : ini.allKeys()) {
        fileValues_.insert(key, ini.value(key).toString().trimmed());
    }
}

QString ServiceSettings::environmentName(const QString& key) {
    QString name = key.toUpper();
    name.replace('/', '_').replace('.', '_').replace('-', '_');
    return "SORVEL_" + name;
}

QString ServiceSettings::value(const QString& key) const {
    const QString fromEnvironment = environment_.value(environmentName(key));
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    return fileValues_.value(key);
}

QString ServiceSettings::firstMissing(const QStringList& keys) const {
    for (const QString& key : keys) {
        if (!has(key)) {
            return key;
        }
    }
    return {};
}

}  // namespace sorvel
