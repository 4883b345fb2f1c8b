#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace sorvel {

// The keys of a desktop entry file's "[Desktop Entry]" group, read by the desktop-entry rules: "#" comments,
// "Key=Value" lines (spaces around "=" allowed), localised keys as "Name[de_DE]", string escapes \s \n \t \r
// and \\. Other groups are skipped; of a key given twice the first counts.
class DesktopEntryFile {
  public:
    // Larger files are no desktop entries; they are not read.
    static constexpr qsizetype kMaxBytes = 1 << 20;

    static DesktopEntryFile parse(const QByteArray& content);

    // True when the file had a "[Desktop Entry]" group.
    bool isEntry() const { return isEntry_; }
    // The unescaped value, or nothing when the key is missing.
    std::optional<QString> value(const QString& key) const;
    // True only for the value "true".
    bool boolean(const QString& key) const;
    // The value for a POSIX locale name ("zh_CN.UTF-8", "sr_RS@latin"): lang_COUNTRY@MODIFIER, lang_COUNTRY,
    // lang@MODIFIER, lang, then the key without a locale.
    std::optional<QString> localeString(const QString& key, const QString& locale) const;

    // The program and its arguments that an Exec value asks for, with its field codes expanded for a start
    // without files: %f %F %u %U and the deprecated codes are dropped, %i gives "--icon" and the icon, %c the
    // name, %k the entry's path and %% a "%". Nothing when the value is malformed (an unclosed quote, an
    // unknown field code or no program).
    static std::optional<QStringList> execArguments(const QString& exec, const QString& icon,
                                                    const QString& name, const QString& entryPath);

  private:
    bool isEntry_ = false;
    QHash<QString, QString> values_;
};

}  // namespace sorvel
