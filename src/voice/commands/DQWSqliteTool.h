#pragma once

#include "voice/commands/DQWSqliteModel.h"

#include <QMap>

namespace sorvel {

// Lists a model's fields and the values it holds, for the statements of the local store.
class DQWSqliteTool {
  public:
    static QStringList allPropertyNamesFieldNameModel(const DQWSqliteModel& model);
    // Every field that holds a value (an empty text counts as a value), by name.
    static QMap<QString, QString> propertiesApsFieldNameModel(const DQWSqliteModel& model);
    // An integer from a to b inclusive.
    static int getRandomNumber(int a, int b);
    // True for a plain SQL identifier (letters, digits and "_", not starting with a digit).
    static bool isPlainIdentifier(const QString& name);
};

}  // namespace sorvel
