/*
 * Reads the "[Desktop Entry]" group into a key-to-value table and answers lookups from it, and
 * separately splits an Exec value into program arguments. parse walks the file line by line,
 * tracking whether the current group is the entry group. Values are unescaped once on insertion,
 * so value, boolean and localeString return them ready to use. localeString builds a list of
 * localised key names and tries each before the plain key. execArguments scans character by
 * character, collecting each argument in an Argument and flushing it on whitespace and at the end.
 */
#include "platform/linux/DesktopEntryFile.h"

#include <QRegularExpression>

namespace sorvel {

namespace {
// Example: "a\sb\\c\q" becomes "a b\c\q". Known escapes are replaced, an unknown one keeps its
// backslash, and a backslash as the last character is copied as is.
QString unescaped(const QString& raw) {
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            text += raw[i];
            continue;
        }
        const QChar next = raw[++i];
        switch (next.unicode()) {
            case 's':
                text += ' ';
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case '\\':
                text += '\\';
                break;
            default:  // not a string escape: kept as written
                text += '\\';
                text += next;
        }
    }
    return text;
}

// One argument of an Exec value while it is split.
struct Argument {
    QString text;
    // iconCode and droppedCode record that a %i or a dropped code appeared in the argument; finish
    // weighs them against whether text is empty.
    bool started = false;  // quoted or holding text, so it is passed even when empty
    bool iconCode = false;
    bool droppedCode = false;
};
}  // namespace

DesktopEntryFile DesktopEntryFile::parse(const QByteArray& content) {
    DesktopEntryFile file;
    // An oversized file yields an empty result whose isEntry is false.
    if (content.size() > kMaxBytes) {
        return file;
    }
    bool inEntryGroup = false;
    for (const QByteArray& rawLine : content.split('\n')) {
        // trimmed also strips a trailing "\r", so files with CRLF line ends read the same.
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            // Any header ends the entry group, so keys under a later group such as "[Desktop
            // Action new]" are skipped. isEntry stays true once the entry group was seen.
            inEntryGroup = line == QLatin1String("[Desktop Entry]");
            file.isEntry_ = file.isEntry_ || inEntryGroup;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // equals <= 0 skips lines with no "=" and lines whose key would be empty, such as "=x".
        if (!inEntryGroup || equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        if (!file.values_.contains(key)) {
            file.values_.insert(key, unescaped(line.mid(equals + 1).trimmed()));
        }
    }
    return file;
}

std::optional<QString> DesktopEntryFile::value(const QString& key) const {
    const auto it = values_.constFind(key);
    if (it == values_.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

bool DesktopEntryFile::boolean(const QString& key) const {
    return value(key) == QStringLiteral("true");
}

std::optional<QString> DesktopEntryFile::localeString(const QString& key, const QString& locale) const {
    // Captures language, country and modifier; an encoding after "." is matched but dropped.
    // "sr_RS@latin" tries Name[sr_RS@latin], Name[sr_RS], Name[sr@latin] and Name[sr];
    // "zh_CN.UTF-8" tries Name[zh_CN] and Name[zh]. A locale that does not match, such as an empty
    // one, goes straight to the plain key.
    static const QRegularExpression posixLocale("^([^_.@]+)(?:_([^.@]+))?(?:\\.[^@]*)?(?:@(.+))?$");
    const QRegularExpressionMatch match = posixLocale.match(locale);
    if (match.hasMatch()) {
        const QString lang = match.captured(1);
        const QString country = match.captured(2);
        const QString modifier = match.captured(3);
        QStringList candidates;
        if (!country.isEmpty() && !modifier.isEmpty()) {
            candidates << lang + '_' + country + '@' + modifier;
        }
        if (!country.isEmpty()) {
            candidates << lang + '_' + country;
        }
        if (!modifier.isEmpty()) {
            candidates << lang + '@' + modifier;
        }
        candidates << lang;
        for (const QString& candidate : candidates) {
            if (auto found = value(key + '[' + candidate + ']')) {
                return found;
            }
        }
    }
    return value(key);
}

std::optional<QStringList> DesktopEntryFile::execArguments(const QString& exec, const QString& icon,
                                                           const QString& name, const QString& entryPath) {
    QStringList arguments;
    Argument current;
    bool quoted = false;
    // Closes the current argument. A lone %i becomes "--icon" and the icon, or nothing when the
    // icon is empty. An argument holding only dropped codes vanishes, and an empty quoted argument
    // ("") is kept.
    const auto finish = [&] {
        if (current.iconCode && current.text.isEmpty()) {
            if (!icon.isEmpty()) {
                arguments << QStringLiteral("--icon") << icon;
            }
        } else if (current.started && !(current.droppedCode && current.text.isEmpty())) {
            arguments << current.text;
        }
        current = Argument();
    };
    // Example: `"my app" %U --x=%%` gives ["my app", "--x=%"]. The quoted argument keeps its
    // space, %U leaves its argument empty so it is dropped, and %% becomes "%".
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
                continue;
            }
            if (c == '\\' && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                current.text += exec[++i];
                continue;
            }
        } else if (c == ' ' || c == '\t') {
            finish();
            continue;
        } else if (c == '"') {
            quoted = true;
            current.started = true;
            continue;
        }
        // Field codes are expanded inside quotes as well as outside.
        if (c != '%') {
            current.text += c;
            current.started = true;
            continue;
        }
        if (++i == exec.size()) {
            return std::nullopt;  // a lone "%" at the end
        }
        current.started = true;
        switch (exec[i].unicode()) {
            case '%':
                current.text += '%';
                break;
            case 'i':
                // %i becomes "--icon" only when it is the whole argument; with other text, as in
                // "a%i", only that text is passed.
                current.iconCode = true;
                break;
            case 'c':
                current.text += name;
                break;
            case 'k':
                current.text += entryPath;
                break;
            case 'f':
            case 'F':
            case 'u':
            case 'U':
            case 'd':
            case 'D':
            case 'n':
            case 'N':
            case 'v':
            case 'm':
                current.droppedCode = true;
                break;
            default:
                return std::nullopt;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    finish();
    // An empty first argument, as in `"" prog`, names no program.
    if (arguments.isEmpty() || arguments.first().isEmpty()) {
        return std::nullopt;
    }
    return arguments;
}

}  // namespace sorvel
