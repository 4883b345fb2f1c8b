/*
 * Helpers over models for the local store: field names, held values by name, a ranged random
 * integer and a plain-identifier check.
 */
#include "voice/commands/DQWSqliteTool.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace sorvel {

QStringList DQWSqliteTool::allPropertyNamesFieldNameModel(const DQWSqliteModel& model) {
    return model.fieldNames();
}

QMap<QString, QString> DQWSqliteTool::propertiesApsFieldNameModel(const DQWSqliteModel& model) {
    QMap<QString, QString> values;
    for (const QString& name : model.fieldNames()) {
        // Fields with no value are skipped; an empty text is kept.
        if (const auto value = model.fieldValue(name)) {
            values.insert(name, *value);
        }
    }
    return values;
}

int DQWSqliteTool::getRandomNumber(int a, int b) {
    // For a=3, b=5 the span is 3, so the remainder 0..2 gives 3..5.
    const quint32 span = static_cast<quint32>(b - a + 1);
    return a + static_cast<int>(QRandomGenerator::global()->generate() % span);
}

bool DQWSqliteTool::isPlainIdentifier(const QString& name) {
    static const QRegularExpression identifier("^[A-Za-z_][A-Za-z0-9_]*$");
    return identifier.match(name).hasMatch();
}

}  // namespace sorvel
