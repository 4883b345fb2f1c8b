/*
 * Plays the language server over a LoopbackHttpServer. The constructor reads each distinct text of
 * the program's language file once, and answer serves them under language_N keys, named through
 * nameIn for the requested languageCode. The language-list path answers an empty list and any
 * other path 404.
 */
#include "servers/LanguageServerPeer.h"

#include "platform/Resources.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sorvel::test {

namespace {
constexpr const char* kAppId = "Sorvel-Quen-Daderi";

// Every text of every list of the program's language file, each once.
QStringList chineseTextsOfLanguageFile() {
    // An unreadable file yields no texts, and the configuration then has no names.
    QFile file(Resources::path("language.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList texts;
    const QJsonObject lists = QJsonDocument::fromJson(file.readAll()).object();
    for (const QJsonValue& list : lists) {
        for (const QJsonValue& item : list.toArray()) {
            const QString text = item.toObject().value("text").toString();
            // A text appearing in several lists is kept once, in first-seen order, and that order
            // fixes the language_N keys.
            if (!texts.contains(text)) {
                texts << text;
            }
        }
    }
    return texts;
}

QByteArray json(const QJsonObject& reply) {
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}
}  // namespace

LanguageServerPeer::LanguageServerPeer() : chineseTexts_(chineseTextsOfLanguageFile()) {
    server_.setHandler([this](const RecordedHttpRequest& request) { return answer(request); });
}

QString LanguageServerPeer::nameIn(const QString& languageCode, const QString& chineseText) {
    if (languageCode == "zh" || languageCode == "zh-Hans") {
        return chineseText;
    }
    // Real names of the two languages that tests pick most; a marked name for the rest.
    static const QHash<QString, QHash<QString, QString>> known{
        {"英语", {{"cht", "英語"}, {"en", "English"}, {"de", "Englisch"}, {"jp", "英語"}, {"kor", "영어"}}},
        {"日语",
         {{"cht", "日語"}, {"en", "Japanese"}, {"de", "Japanisch"}, {"jp", "日本語"}, {"kor", "일본어"}}},
    };
    const QString name = known.value(chineseText).value(languageCode);
    // Pairs outside the table get a marked name: code "fr" and text X give "X (fr)".
    return name.isEmpty() ? QString("%1 (%2)").arg(chineseText, languageCode) : name;
}

ScriptedHttpReply LanguageServerPeer::answer(const RecordedHttpRequest& request) const {
    if (request.path() == "/api-product/applicationLanguage/mainAppIdLanguages") {
        return ScriptedHttpReply::json(json({{"resp_code", "0"}, {"datas", QJsonArray()}}));
    }
    if (request.path() != "/api-product/internationalization/mainAppIdJson") {
        return ScriptedHttpReply::text("not found", "text/plain", 404);
    }
    const QString languageCode = request.queryFields().value("languageCode");
    QJsonObject names;
    // Keys follow the order of chineseTexts_, so language_0 names the first distinct text.
    for (qsizetype key = 0; key < chineseTexts_.size(); ++key) {
        names.insert(QString("language_%1").arg(key), nameIn(languageCode, chineseTexts_[key]));
    }
    return ScriptedHttpReply::json(json({{"resp_code", "0"}, {"datas", QJsonObject{{kAppId, names}}}}));
}

}  // namespace sorvel::test
