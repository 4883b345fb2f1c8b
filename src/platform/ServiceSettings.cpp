/*
 * Loads service settings from an INI-like file and parses it line by line into section/key values.
 * The whole file is refused when it is not a regular file, is too big, is unreadable or can be
 * read by group or others. Lookups prefer a non-empty environment variable derived from the key
 * over the file's value. A start report gathers the file refusal, the line problems, the known
 * services that lack required keys, and the guarded services addressed over unencrypted http or ws
 * to a non-loopback host. logStartReport writes that report one line at a time.
 */
#include "platform/ServiceSettings.h"

#include "platform/LoopbackHost.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/SharedInstance.h"
#include "platform/StartupFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace sorvel {

namespace {
// Far beyond any real settings file; a bigger file is not ours, and reading it would only slow the start.
constexpr qint64 kMaxFileBytes = 1024 * 1024;
// A file full of bad lines is reported by its first lines and a count, not line by line.
constexpr qsizetype kMaxReportedLines = 20;

// The shared instance reads the default file and the process environment through the constructor
// that takes arguments.
struct DefaultServiceSettings : ServiceSettings {
    DefaultServiceSettings()
        : ServiceSettings(ServiceSettings::defaultIniPath(), QProcessEnvironment::systemEnvironment()) {}
};

// The services the program talks to: their section, the settings without which they cannot work, and how
// their address is given. `guarded` services sign their requests or carry credentials, so their address
// must be encrypted.
struct KnownService {
    const char* section;
    QStringList keys;
    const char* addressKey;
    const char* schemeKey;      // set when the address is a bare host and the scheme a setting of its own
    const char* defaultScheme;  // the scheme when `schemeKey` is not set
    bool guarded;
};

// Lists the required keys per section: a service is reported unset when none of its keys has a
// value, and partly set when only some are missing.
const QList<KnownService>& knownServices() {
    static const QList<KnownService> services{
        {"aiui", {"base_url", "app_id", "api_key"}, "base_url", nullptr, nullptr, true},
        {"iflytek_iat", {"host", "app_id", "api_key", "api_secret"}, "host", "scheme", "wss", true},
        {"backend", {"base_url"}, "base_url", nullptr, nullptr, false},
        {"language_server", {"base_url"}, "base_url", nullptr, nullptr, false},
        {"semantic_analysis", {"base_url"}, "base_url", nullptr, nullptr, false},
        {"baidu", {"base_url", "app_id", "secret_key"}, "base_url", nullptr, nullptr, true},
        {"baidu_ocr", {"base_url", "client_id", "client_secret"}, "base_url", nullptr, nullptr, true},
    };
    return services;
}

QString key(const char* section, const QString& name) {
    return QString::fromLatin1(section) + '/' + name;
}

const QRegularExpression& namePattern() {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return pattern;
}
}  // namespace

ServiceSettings& ServiceSettings::shared() {
    return SharedInstance<DefaultServiceSettings>::get();
}

QString ServiceSettings::defaultIniPath() {
    return AppPaths::configPath("services.ini");
}

ServiceSettings::ServiceSettings(const QString& iniPath, const QProcessEnvironment& environment)
    : environment_(environment) {
    const StartupFile file = StartupFile::read(iniPath, kMaxFileBytes);
    switch (file.outcome()) {
        case StartupFile::Outcome::Missing:
            return;
        case StartupFile::Outcome::NotRegular:
            fileRefusal_ = FileRefusal::NotRegular;
            fileProblem_ = QString("%1 is not a regular file; ignored").arg(iniPath);
            return;
        case StartupFile::Outcome::TooLarge:
            fileRefusal_ = FileRefusal::TooLarge;
            fileProblem_ = QString("%1 is larger than %2 MiB; ignored").arg(iniPath).arg(kMaxFileBytes >> 20);
            return;
        case StartupFile::Outcome::Unreadable:
            fileRefusal_ = FileRefusal::Unreadable;
            fileProblem_ = QString("%1 could not be read: %2").arg(iniPath, file.error());
            return;
        case StartupFile::Outcome::Read:
            break;
    }
    // In POSIX permission bits, 0044 is read by group (040) and by others (004); either one
    // refuses the whole file, as with 0640 or 0644, while 0600 passes.
    constexpr int othersCanRead = 0044;
    if (file.mode() & othersCanRead) {
        fileRefusal_ = FileRefusal::ReadableByOthers;
        fileProblem_ = QString(
                           "%1 can be read by other users; its settings are ignored until it is made "
                           "private: chmod 600 %1")
                           .arg(iniPath);
        return;
    }
    parse(QFileInfo(iniPath).fileName(), file.content());
}

// Parses the given bytes without any of the file checks, reporting problems under the name
// services.ini.
ServiceSettings ServiceSettings::fromContent(const QByteArray& content,
                                             const QProcessEnvironment& environment) {
    ServiceSettings settings;
    settings.environment_ = environment;
    settings.parse("services.ini", content);
    return settings;
}

void ServiceSettings::parse(const QString& fileName, const QByteArray& content) {
    // Splitting on '\n' alone leaves the '\r' of CRLF line endings, which trimmed() then removes.
    const QList<QByteArray> lines = content.split('\n');
    int unreported = 0;
    QString section;
    bool sectionIsBad = false;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        // A new stateless decoder is made for each line, so a bad byte in one line cannot carry
        // its error state into the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = QString(utf8.decode(lines[index])).trimmed();
        // Only the first kMaxReportedLines problems are stored as text; the rest are counted and
        // summed up in one closing line.
        auto skip = [&](const QString& why) {
            if (lineProblems_.size() < kMaxReportedLines) {
                lineProblems_ << QString("%1 line %2: %3").arg(fileName).arg(index + 1).arg(why);
            } else {
                ++unreported;
            }
        };
        // Blank lines and comments are skipped before the UTF-8 check, so bad bytes inside a
        // comment are never reported.
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';')) {
            continue;
        }
        if (utf8.hasError()) {
            // Decoding would replace those bytes, and a secret must come back exactly as written.
            if (line.startsWith('[')) {
                sectionIsBad = true;
                skip(
                    "a section header with bytes that are not UTF-8; the settings below it are skipped up to "
                    "the next section");
            } else if (!sectionIsBad) {
                skip("holds bytes that are not UTF-8; the line is skipped");
            }
            continue;
        }
        if (line.startsWith('[')) {
            // For "[ aiui ]" the name is "aiui"; a header without a closing bracket gets an empty
            // name, which fails the pattern.
            const QString name = line.endsWith(']') ? line.mid(1, line.size() - 2).trimmed() : QString();
            sectionIsBad = !namePattern().match(name).hasMatch();
            if (sectionIsBad) {
                skip(
                    "not a section header of the form [name]; the settings below it are skipped up to the "
                    "next section");
            } else {
                section = name;
            }
            continue;
        }
        if (sectionIsBad) {
            continue;  // already reported with its header
        }
        // The first '=' splits the line, so a value may itself contain '=': "api_key = a=b" stores
        // "a=b" under api_key.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) {
            skip("not of the form key=value");
            continue;
        }
        const QString name = line.left(equals).trimmed();
        if (!namePattern().match(name).hasMatch()) {
            skip("the key is empty or holds characters other than letters, digits, \"_\", \".\" and \"-\"");
            continue;
        }
        if (section.isEmpty()) {
            skip("a setting before the first [section]");
            continue;
        }
        // The stored key takes the form section/name, which is the form that value() looks up and
        // that environmentName() converts.
        fileValues_.insert(section + '/' + name, line.mid(equals + 1).trimmed());
    }
    if (unreported > 0) {
        lineProblems_ << QString("%1: %2 more lines were skipped").arg(fileName).arg(unreported);
    }
}

// For "iflytek_iat/api-key" this gives SORVEL_IFLYTEK_IAT_API_KEY. Keys that differ only in case
// or in '/', '.', '-' and '_' therefore share one variable.
QString ServiceSettings::environmentName(const QString& key) {
    QString name = key.toUpper();
    name.replace('/', '_').replace('.', '_').replace('-', '_');
    return "SORVEL_" + name;
}

QString ServiceSettings::value(const QString& key) const {
    // An environment variable set to an empty string does not override the file's value.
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

QStringList ServiceSettings::startReport() const {
    QStringList report;
    if (!fileProblem_.isEmpty()) {
        report << fileProblem_;
    }
    report << lineProblems_;

    QStringList unset;
    for (const KnownService& service : knownServices()) {
        QStringList missing;
        for (const QString& name : service.keys) {
            if (!has(key(service.section, name))) {
                missing << name;
            }
        }
        // A service with every key missing is named alone; one with only some missing also names
        // those keys, as in "baidu (secret_key missing)".
        if (missing.size() == service.keys.size()) {
            unset << QString::fromLatin1(service.section);
        } else if (!missing.isEmpty()) {
            unset << QString("%1 (%2 missing)").arg(QString::fromLatin1(service.section), missing.join(", "));
        }
        // The address check runs only for guarded services whose keys are all present, so it never
        // reports on an unset address.
        if (!service.guarded || !missing.isEmpty()) {
            continue;
        }
        const QString addressKey = key(service.section, service.addressKey);
        QUrl address(value(addressKey));
        if (service.schemeKey) {
            const QString scheme = value(key(service.section, service.schemeKey));
            address = QUrl((scheme.isEmpty() ? QString::fromLatin1(service.defaultScheme) : scheme) + "://" +
                           value(addressKey));
        }
        const QString scheme = address.scheme().toLower();
        if ((scheme == "ws" || scheme == "http") && !isLoopbackHost(address.host())) {
            report << QString(
                          "services.ini: %1 is reached over unencrypted %2://, although its requests are "
                          "signed or carry credentials; use %3://")
                          .arg(addressKey, scheme, scheme == "ws" ? "wss" : "https");
        }
    }
    // All unset services are gathered into one closing line rather than one line each.
    if (!unset.isEmpty()) {
        report << "services.ini: no settings for " + unset.join(", ") +
                      "; what needs them reports an error when used";
    }
    return report;
}

void ServiceSettings::logStartReport() const {
    for (const QString& line : startReport()) {
        KXLog("%1", line);
    }
}

}  // namespace sorvel
