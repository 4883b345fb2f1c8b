/*
 * Maps the nine optional text fields of SearchCmdModel to their names through one table of member
 * pointers, so that access by name, JSON conversion and equality all walk the same list in the
 * same order. The only renaming is in JSON, where keyId is read and written under "id".
 */
#include "voice/commands/SearchCmdModel.h"

#include <QJsonValue>

#include <array>
#include <utility>

namespace sorvel {

namespace {
using Field = std::optional<QString> SearchCmdModel::*;
// The table is built once, on the first call, as a function-local static; its order is the order
// fieldNames reports.
const std::array<std::pair<const char*, Field>, 9>& fields() {
    static const std::array<std::pair<const char*, Field>, 9> table{{
        {"cmdType", &SearchCmdModel::cmdType},
        {"customCmd", &SearchCmdModel::customCmd},
        {"customName", &SearchCmdModel::customName},
        {"cmdWord", &SearchCmdModel::cmdWord},
        {"keyId", &SearchCmdModel::keyId},
        {"content", &SearchCmdModel::content},
        {"keyword", &SearchCmdModel::keyword},
        {"keywordType", &SearchCmdModel::keywordType},
        {"keywordTypeDesc", &SearchCmdModel::keywordTypeDesc},
    }};
    return table;
}

QString jsonKey(const QString& field) {
    return field == "keyId" ? QStringLiteral("id") : field;
}
}  // namespace

QStringList SearchCmdModel::fieldNames() const {
    QStringList names;
    for (const auto& [name, field] : fields()) {
        names.append(QString::fromLatin1(name));
    }
    return names;
}

// A name not in the table yields a null member pointer, so fieldValue returns nullopt and
// setFieldValue returns false without changing anything.
std::optional<QString> SearchCmdModel::*SearchCmdModel::member(const QString& name) const {
    for (const auto& [fieldName, field] : fields()) {
        if (name == QLatin1String(fieldName)) {
            return field;
        }
    }
    return nullptr;
}

std::optional<QString> SearchCmdModel::fieldValue(const QString& name) const {
    const Field field = member(name);
    return field ? this->*field : std::nullopt;
}

bool SearchCmdModel::setFieldValue(const QString& name, const QString& value) {
    const Field field = member(name);
    if (!field) {
        return false;
    }
    this->*field = value;
    return true;
}

SearchCmdModel SearchCmdModel::fromJson(const QJsonObject& object) {
    SearchCmdModel model;
    for (const auto& [name, field] : fields()) {
        const QJsonValue value = object.value(jsonKey(QString::fromLatin1(name)));
        // Strings are copied as they are. Numbers with no fraction lose it (3.0 gives "3", 2.5
        // gives "2.5"). Booleans become "1" or "0". Arrays and objects leave the field absent,
        // like null.
        if (value.isString()) {
            model.*field = value.toString();
        } else if (value.isDouble()) {
            const double number = value.toDouble();
            model.*field = number == static_cast<double>(static_cast<qint64>(number))
                               ? QString::number(static_cast<qint64>(number))
                               : QString::number(number);
        } else if (value.isBool()) {
            model.*field = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        }
    }
    return model;
}

QJsonObject SearchCmdModel::toJson() const {
    QJsonObject object;
    for (const auto& [name, field] : fields()) {
        // Absent fields are left out of the object, so a model written by toJson reads back
        // through fromJson as an equal model.
        if (const auto& value = this->*field) {
            object.insert(jsonKey(QString::fromLatin1(name)), *value);
        }
    }
    return object;
}

bool SearchCmdModel::operator==(const SearchCmdModel& other) const {
    for (const auto& [name, field] : fields()) {
        // Presence counts as well as text: an absent field differs from an empty one.
        if (this->*field != other.*field) {
            return false;
        }
    }
    return true;
}

}  // namespace sorvel
