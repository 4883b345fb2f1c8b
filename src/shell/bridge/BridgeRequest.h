#pragma once

#include <QMap>
#include <QString>

namespace sorvel {

// What a page's request text says: its parameters, and the value readings that the operations use. Nothing in
// a request is percent-decoded: keys and values are used exactly as written.
using BridgeParameters = QMap<QString, QString>;

// The part of a request before its first "?": the dispatchers test only this, so that a parameter value
// (a keyword's target, for example) cannot choose the operation.
QString bridgeRequestPath(const QString& request);

// Parameters of "path?k=v&k2=v2". An item adds a parameter only when it has exactly one "=" and a non-empty
// side; a later key replaces an earlier one. Special forms: a keyword-adding request takes everything after
// its first "content=" as the "content" value; a request whose one parameter is "search_engine" keeps the "="
// characters of its (Base64) value. A request without "?" or with more than one gives no parameters.
BridgeParameters bridgeParameters(const QString& request);

// The decimal digits after leading white space and an optional sign, up to the first other character; 0 when
// there are none; clamped to the 32-bit range.
int bridgeInteger(const QString& text);
// True when, after leading white space, an optional sign and any zeros, the text begins with Y, y, T, t or a
// digit from 1 to 9.
bool bridgeBoolean(const QString& text);

}  // namespace sorvel
