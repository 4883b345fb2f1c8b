#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>

namespace sorvel {

// Addresses and credentials of the outside services, read once from $XDG_CONFIG_HOME/sorvel/services.ini.
// Keys are "section/name" (for example "baidu/app_id"); the environment variable SORVEL_SECTION_NAME
// ("SORVEL_BAIDU_APP_ID") overrides the file. A file that other users can read is refused whole, since it
// holds credentials. Values are never logged.
class ServiceSettings {
  public:
    static ServiceSettings& shared();

    ServiceSettings(const QString& iniPath, const QProcessEnvironment& environment);

    QString value(const QString& key) const;
    bool has(const QString& key) const { return !value(key).isEmpty(); }
    // The first of `keys` that is missing, or empty when all are set.
    QString firstMissing(const QStringList& keys) const;
    // Why the file was not read (empty when it was read or is simply absent).
    QString fileProblem() const { return fileProblem_; }

    static QString environmentName(const QString& key);
    static QString defaultIniPath();

  private:
    QHash<QString, QString> fileValues_;
    QProcessEnvironment environment_;
    QString fileProblem_;
};

}  // namespace sorvel
