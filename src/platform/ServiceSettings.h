#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace sorvel {

// Addresses and credentials of the outside services, read once from $XDG_CONFIG_HOME/sorvel/services.ini.
// Keys are "section/name" (for example "baidu/app_id"); the environment variable SORVEL_SECTION_NAME
// ("SORVEL_BAIDU_APP_ID") overrides the file. A file that other users can read is refused whole, since it
// holds credentials, and so is anything that is not a regular file of at most 1 MiB (a named pipe or a
// device in its place must not stall the start). Values are never logged.
//
// The file is read by rules of our own, so that secrets come back exactly as written: one "key=value" per
// line below a "[section]" header, the value taken verbatim after trimming white space at both ends (commas,
// semicolons, backslashes, quotes and "@" stay as they are), "#" and ";" start a comment only at the start of
// a line. A line that breaks the rules, or holds bytes that are not UTF-8, is skipped and reported with its
// number (the first 20 such lines, then a count of the rest); after a bad section header its settings are
// skipped too, up to the next good header.
class ServiceSettings {
  public:
    static ServiceSettings& shared();

    ServiceSettings(const QString& iniPath, const QProcessEnvironment& environment);
    // The settings that `content` gives when it is the file's content.
    static ServiceSettings fromContent(const QByteArray& content, const QProcessEnvironment& environment);

    QString value(const QString& key) const;
    bool has(const QString& key) const { return !value(key).isEmpty(); }
    // The first of `keys` that is missing, or empty when all are set.
    QString firstMissing(const QStringList& keys) const;
    // Why the file was not read (empty when it was read or is simply absent).
    QString fileProblem() const { return fileProblem_; }
    // The same as a kind, for texts in the interface language.
    enum class FileRefusal { None, NotRegular, TooLarge, Unreadable, ReadableByOthers };
    FileRefusal fileRefusal() const { return fileRefusal_; }
    // One text per line of the file that was skipped, "services.ini line N: why", for the first 20 of them,
    // then one text that counts the rest.
    QStringList lineProblems() const { return lineProblems_; }

    // What a user should know at start: the refused file with its fix, the skipped lines, one line naming
    // the services without settings, and a warning for each signed or credentialed service whose address
    // is not encrypted (loopback addresses excepted).
    QStringList startReport() const;
    void logStartReport() const;

    static QString environmentName(const QString& key);
    static QString defaultIniPath();

  private:
    ServiceSettings() = default;
    void parse(const QString& fileName, const QByteArray& content);

    QHash<QString, QString> fileValues_;
    QProcessEnvironment environment_;
    QString fileProblem_;
    FileRefusal fileRefusal_ = FileRefusal::None;
    QStringList lineProblems_;
};

}  // namespace sorvel
