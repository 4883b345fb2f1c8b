#pragma once

#include <QString>
#include <QStringList>

namespace sorvel::BleUuid {

// The text of a Bluetooth UUID in the short form that Bluetooth tools print: a UUID on the Bluetooth base
// (0000xxxx-0000-1000-8000-00805F9B34FB) as its four (or eight) hex digits, any other UUID as its 36
// characters; upper-case. Texts that are no UUID come back upper-cased.
QString text(const QString& uuid);

// Whether two UUID texts name the same UUID, whatever their form and case.
bool same(const QString& a, const QString& b);

// Whether `uuid` is one of `list`.
bool contains(const QStringList& list, const QString& uuid);

}  // namespace sorvel::BleUuid
