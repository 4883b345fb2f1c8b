/*
 * Reads a page's request text, "path?k=v&k2=v2", into a key-to-value map and turns values into
 * integers and booleans. bridgeParameters picks one of three readings: the raw tail of a
 * keyword-adding request, a lone Base64 "search_engine" value, or the general split into items.
 * addItem applies the one rule for an item, and bridgeInteger and bridgeBoolean share
 * skipSpaceAndSign.
 */
#include "shell/bridge/BridgeRequest.h"

#include "platform/Log.h"

#include <QStringList>

#include <limits>

namespace sorvel {

namespace {
const QString kAddKeyWordPath = QStringLiteral("voiceSearch/addKeyWord");
const QString kContentMark = QStringLiteral("content=");
const QString kSearchEngineMark = QStringLiteral("search_engine=");

void addItem(BridgeParameters& parameters, const QString& item) {
    const QStringList parts = item.split('=');
    // "a=b=c" splits into three parts and is dropped, as is a bare "="; "=v" and "k=" are kept.
    if (parts.size() == 2 && !(parts[0].isEmpty() && parts[1].isEmpty())) {
        parameters.insert(parts[0], parts[1]);
    }
}

void addItems(BridgeParameters& parameters, const QString& query) {
    for (const QString& item : query.split('&')) {
        addItem(parameters, item);
    }
}

// The keyword-adding request: its target may hold "?", "&" and "=", so it runs raw to the end of the text.
BridgeParameters keywordParameters(const QString& request, qsizetype contentAt) {
    BridgeParameters parameters;
    // The parameters before "content=", less the "&" that joins them to it. "content=" straight after the
    // "?", or a request without "?", has none.
    const QStringList pieces = request.left(qMax<qsizetype>(0, contentAt - 1)).split('?');
    if (pieces.size() >= 2) {
        addItems(parameters, pieces[1]);
    }
    parameters.insert(QStringLiteral("content"), request.mid(contentAt + kContentMark.size()));
    return parameters;
}

// Returns the index just past leading white space and at most one sign; negative is written only
// when a pointer is given.
qsizetype skipSpaceAndSign(const QString& text, bool* negative = nullptr) {
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace()) {
        ++at;
    }
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        if (negative) {
            *negative = text[at] == '-';
        }
        ++at;
    }
    return at;
}
}  // namespace

QString bridgeRequestPath(const QString& request) {
    return request.section('?', 0, 0);
}

BridgeParameters bridgeParameters(const QString& request) {
    if (request.isEmpty()) {
        KXLog("链接为空！");
        return {};
    }
    // Without "content=", a keyword-adding request falls through to the general reading below.
    if (request.startsWith(kAddKeyWordPath)) {
        const qsizetype contentAt = request.indexOf(kContentMark);
        if (contentAt >= 0) {
            return keywordParameters(request, contentAt);
        }
        KXLog("'o' character not found");
    }
    const QStringList pieces = request.split('?');
    if (pieces.size() == 1) {
        KXLog("链接不包含参数！");
        return {};
    }
    if (pieces.size() > 2) {
        KXLog("链接不合法！链接包含多个\"?\"");
        return {};
    }
    BridgeParameters parameters;
    const QStringList items = pieces[1].split('&');
    // Base64 padding ends in "=", which addItem would refuse, so a lone search_engine item is
    // taken whole. remove deletes every occurrence of the mark, the leading one included.
    if (items.size() == 1 && items[0].startsWith(kSearchEngineMark)) {
        QString value = items[0];
        parameters.insert(QStringLiteral("search_engine"), value.remove(kSearchEngineMark));
        return parameters;
    }
    for (const QString& item : items) {
        addItem(parameters, item);
    }
    return parameters;
}

int bridgeInteger(const QString& text) {
    bool negative = false;
    qsizetype at = skipSpaceAndSign(text, &negative);
    qint64 value = 0;
    // The cap of INT_MAX + 1 stops qint64 overflow on long digit runs, yet lets "-2147483648"
    // reach INT_MIN exactly. "99999999999" caps and clamps to INT_MAX, and "-99999999999" gives
    // INT_MIN.
    constexpr qint64 kLimit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = qMin(kLimit, value * 10 + (text[at].unicode() - '0'));
    }
    value = negative ? -value : value;
    return static_cast<int>(
        qBound(qint64(std::numeric_limits<int>::min()), value, qint64(std::numeric_limits<int>::max())));
}

bool bridgeBoolean(const QString& text) {
    qsizetype at = skipSpaceAndSign(text);
    // Zeros are skipped, so "00" and "" are false and "007" is true. "-1" is true, since the sign
    // was already passed.
    while (at < text.size() && text[at] == '0') {
        ++at;
    }
    if (at >= text.size()) {
        return false;
    }
    const QChar first = text[at];
    return first == 'Y' || first == 'y' || first == 'T' || first == 't' || (first >= '1' && first <= '9');
}

}  // namespace sorvel
