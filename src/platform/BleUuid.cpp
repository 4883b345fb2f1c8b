/*
 * Normalises Bluetooth UUID text so that the short form and the full base form of one UUID compare
 * equal; same and contains both compare the results of text.
 */
#include "platform/BleUuid.h"

#include <QRegularExpression>

namespace sorvel::BleUuid {

QString text(const QString& uuid) {
    const QString upper = uuid.trimmed().toUpper();
    static const QRegularExpression onBase(QStringLiteral("^([0-9A-F]{8})-0000-1000-8000-00805F9B34FB$"));
    const QRegularExpressionMatch match = onBase.match(upper);
    if (!match.hasMatch()) {
        return upper;
    }
    const QString value = match.captured(1);
    // For 0000180F-0000-1000-8000-00805F9B34FB the capture is 0000180F and the result 180F; a
    // capture not starting with 0000 keeps all eight digits.
    return value.startsWith(QLatin1String("0000")) ? value.mid(4) : value;
}

bool same(const QString& a, const QString& b) {
    return text(a) == text(b);
}

bool contains(const QStringList& list, const QString& uuid) {
    const QString wanted = text(uuid);
    for (const QString& entry : list) {
        if (text(entry) == wanted) {
            return true;
        }
    }
    return false;
}

}  // namespace sorvel::BleUuid
