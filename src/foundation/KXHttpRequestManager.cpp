/*
 * Sends every HTTP request of the program through one lazily created QNetworkAccessManager and
 * ends each one in a single callback. Each public request first checks its settings keys with
 * failWhenMissing. It then builds its address from KXNetBaseScene::baseAddress and hands a
 * QNetworkRequest from requestTo to HttpTransfer::send together with a completion. jsonCompletion
 * is the shared completion for JSON replies, filtered by a per-service list of accepted content
 * types. Scene requests also check reachability first, put parameters in a JSON body or in the
 * query depending on the method, and decode the reply through SceneReplyDecoder. The shared alive_
 * flag keeps the reachability closure from using a manager that is gone.
 */
#include "foundation/KXHttpRequestManager.h"

#include "foundation/HttpTransfer.h"
#include "foundation/KXNetBaseScene.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "foundation/SceneReplyDecoder.h"
#include "foundation/StringCoding.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/NetworkReachability.h"
#include "platform/Seam.h"
#include "platform/ServiceSettings.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QRandomGenerator>

namespace sorvel {

namespace {
// Content types whose bodies are read as JSON, one list per service family. The language list,
// which checkUpdate also uses, is the only one with all five types. The scene list lacks
// text/javascript, and the Baidu AI list takes only the three JSON-like types.
const QList<QByteArray> kLanguageReplyTypes{"application/json", "text/json", "text/javascript", "text/html",
                                            "text/plain"};
const QList<QByteArray> kSceneReplyTypes{"application/json", "text/json", "text/plain", "text/html"};
const QList<QByteArray> kBaiduAiReplyTypes{"application/json", "text/json", "text/javascript"};

// Objects and arrays become one-line JSON text; a scalar, null or undefined value gives an empty
// string.
QString compactJson(const QJsonValue& value) {
    if (value.isObject()) {
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    if (value.isArray()) {
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    }
    return {};
}

// The completion of a request answered with JSON: a refused reply is logged and goes to `failure`, the JSON
// to `success`.
std::function<void(const HttpResult&)> jsonCompletion(const QList<QByteArray>& accepted,
                                                      KXHttpRequestManager::JsonSuccess success,
                                                      KXHttpRequestManager::Failure failure) {
    // The callbacks are moved into the closure, so the returned function owns them. An empty
    // success or failure is skipped, and a refused reply never reaches success.
    return [accepted, success = std::move(success), failure = std::move(failure)](const HttpResult& result) {
        QJsonValue reply;
        if (const auto error = HttpTransfer::acceptJson(result, accepted, reply)) {
            KXLog("请求失败---%1", error->description());
            if (failure) {
                failure(*error);
            }
            return;
        }
        if (success) {
            success(reply);
        }
    };
}

QNetworkRequest requestTo(const QString& address, qint64 timeoutMs) {
    // StrictMode makes QUrl reject a malformed address instead of repairing it, so a bad address
    // gives an invalid URL rather than a silently changed one.
    QNetworkRequest request{QUrl(address, QUrl::StrictMode)};
    request.setTransferTimeout(static_cast<int>(timeoutMs));  // backstop; the Scheduler timer ends it first
    return request;
}

// The comparison ignores case, so "get", "Head" and "DELETE" put their parameters in the query.
// POST, PUT, PATCH or any other method sends them as a JSON body.
bool methodCarriesBody(const QString& method) {
    const QString upper = method.toUpper();
    return upper != "GET" && upper != "HEAD" && upper != "DELETE";
}

// The parameters of a scene as a query string; nested values travel as their JSON text.
QByteArray queryOf(const QVariantMap& parameters) {
    // For {"ids": [1, 2], "n": 3} the fields are ids=[1,2] and n=3 before formEncode escapes them.
    // QVariantMap iterates in key order, so the fields come out sorted by key.
    HttpTransfer::Fields fields;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        const QVariant& value = it.value();
        const bool nested =
            value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList;
        fields.append({it.key(), nested ? compactJson(QJsonValue::fromVariant(value)) : value.toString()});
    }
    return HttpTransfer::formEncode(fields);
}

}  // namespace

// The single instance comes from SharedInstance, which the friend declaration and the private
// constructor make its only creator.
KXHttpRequestManager* KXHttpRequestManager::sharedKXHttpRequestManager() {
    return &SharedInstance<KXHttpRequestManager>::get();
}

KXHttpRequestManager::KXHttpRequestManager() = default;

std::optional<QString> KXHttpRequestManager::translationOfReply(const QByteArray& body) {
    // A body that is not a JSON object gives an empty object here, so a malformed reply ends on
    // the nullopt branch below.
    const QJsonValue results = QJsonDocument::fromJson(body).object().value("trans_result");
    if (!results.isArray()) {
        return std::nullopt;
    }
    const QJsonArray list = results.toArray();
    // A single entry returns its "dst" unchanged. With the entries "a" and "b", the loop yields
    // "\na\nb", including the leading line feed.
    if (list.size() == 1) {
        return list.first().toObject().value("dst").toString();
    }
    QString text;
    for (const QJsonValue& element : list) {
        text += '\n' + element.toObject().value("dst").toString();
    }
    return text;
}
// Clearing the flag, followed by the destruction of alive_ itself, makes the reachability
// closure's lock or check fail, so that closure never uses a destroyed manager.
KXHttpRequestManager::~KXHttpRequestManager() {
    *alive_ = false;
}

QNetworkAccessManager* KXHttpRequestManager::network() {
    // Created on the first request and owned by network_ until the manager is destroyed; every
    // request in this file goes through this one instance.
    if (!network_) {
        network_ = std::make_unique<QNetworkAccessManager>();
    }
    return network_.get();
}

QNetworkAccessManager* KXHttpRequestManager::urlSessionManager() {
    return network();
}

bool KXHttpRequestManager::failWhenMissing(const QString& service, const QStringList& keys,
                                           const Failure& failure) {
    // An empty result from firstMissing means every key has a value; returning false lets the
    // caller go on.
    const QString missing = ServiceSettings::shared().firstMissing(keys);
    if (missing.isEmpty()) {
        return false;
    }
    const NetError error = NetError::missingSettings(service, missing);
    KXLog("%1", error.message);
    // The failure is copied into the posted closure, so the caller's reference may end at once; an
    // empty failure only gets the log line.
    runOnMainThreadNowOrLater([failure, error] {
        if (failure) {
            failure(error);
        }
    });
    return true;
}

void KXHttpRequestManager::getLanguageJson(const QString& path,
                                           const QList<std::pair<QString, QString>>& query,
                                           JsonSuccess success, Failure failure, qint64 timeoutMs) {
    if (failWhenMissing("language server", {kLanguageServerKey}, failure)) {
        return;
    }
    // With path "/x" and query {{"appId", "A"}}, the address is the base plus "/x?appId=A".
    // formEncode escapes the query, while the base and the path go in as given.
    const QString address = KXNetBaseScene::baseAddress(kLanguageServerKey) + path + '?' +
                            QString::fromLatin1(HttpTransfer::formEncode(query));
    HttpTransfer::send(network(), requestTo(address, timeoutMs), "GET", {}, nullptr, timeoutMs,
                       jsonCompletion(kLanguageReplyTypes, std::move(success), std::move(failure)));
}

void KXHttpRequestManager::checkUpdate(const QVariantMap& parameters, JsonSuccess success, Failure failure) {
    if (failWhenMissing("firmware service", {kFirmwareBaseUrlKey}, failure)) {
        return;
    }
    HttpTransfer::Fields query;
    // Each value goes into the query through toString; unlike queryOf, nested values get no JSON
    // text.
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        query.append({it.key(), it.value().toString()});
    }
    const QString address = KXNetBaseScene::baseAddress(kFirmwareBaseUrlKey) +
                            "/api-product/firmwareManagement/compareVersion?" +
                            QString::fromLatin1(HttpTransfer::formEncode(query));
    HttpTransfer::send(network(), requestTo(address, kDefaultTimeoutMs), "GET", {}, nullptr,
                       kDefaultTimeoutMs,
                       jsonCompletion(kLanguageReplyTypes, std::move(success), std::move(failure)));
}

void KXHttpRequestManager::getMainAppConfigLanguse(const QString& languageCode, JsonSuccess success,
                                                   Failure failure, qint64 timeoutMs) {
    // The query order is languageCode and then appId, as listed. The caller's timeout replaces the
    // 60000 ms default, which getAppUILanguseWithSuccess keeps.
    getLanguageJson("/api-product/internationalization/mainAppIdJson",
                    {{"languageCode", languageCode}, {"appId", kAppId}}, std::move(success),
                    std::move(failure), timeoutMs);
}

void KXHttpRequestManager::getAppUILanguseWithSuccess(JsonSuccess success, Failure failure) {
    getLanguageJson("/api-product/applicationLanguage/mainAppIdLanguages", {{"appId", kAppId}},
                    std::move(success), std::move(failure));
}

void KXHttpRequestManager::httpSendFeedbackWithParameters(const QVariantMap& parameters, JsonSuccess success,
                                                          Failure failure, bool attachLog) {
    if (failWhenMissing("back end", {KXNetBaseScene::kBackendBaseUrlKey}, failure)) {
        return;
    }
    // The multipart form is created on the heap and handed to send. The log's QFile is parented to
    // it, so the file object goes away with the form.
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QString("form-data; name=\"%1\"").arg(it.key()).toUtf8());
        part.setBody(it.value().toString().toUtf8());
        form->append(part);
    }
    if (!attachLog) {
        KXLog("feedback without the run log, as the user chose");
    } else {
        const QString logPath = KXUserInfoData::sharedKXUserInfoData()->logFilepath();
        // The QFile is created even for an empty path, and the form owns it either way. An empty
        // path or a failed open leaves the form without a log part and only writes a log line.
        auto* logFile = new QFile(logPath, form);
        if (!logPath.isEmpty() && logFile->open(QIODevice::ReadOnly)) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           "form-data; name=\"log\"; filename=\"name.log\"");
            part.setHeader(QNetworkRequest::ContentTypeHeader, "log");
            // The part reads from the open file while the form is sent rather than copying the
            // file now.
            part.setBodyDevice(logFile);
            form->append(part);
        } else {
            KXLog("❌log文件formData错误❌");
        }
    }
    const QString address = KXNetBaseScene::backendBaseAddress() + "/api/addUserFeedback";
    HttpTransfer::send(network(), requestTo(address, kDefaultTimeoutMs), "POST", {}, form, kDefaultTimeoutMs,
                       [success, failure](const HttpResult& result) {
                           // A transport error goes to failure; after this point, only the body
                           // decides what success receives.
                           if (result.error) {
                               KXLog("Error: %1", result.error->description());
                               if (failure) {
                                   failure(*result.error);
                               }
                               return;
                           }
                           QJsonValue reply;
                           if (HttpTransfer::acceptJson(result, {}, reply)) {
                               reply = QJsonValue(QJsonValue::Undefined);  // not JSON: success with nothing
                           }
                           if (success) {
                               success(reply);
                           }
                       });
}

bool KXHttpRequestManager::validNetworkIsNotReable() const {
    // When no NetworkReachability is registered in the seam, or the status is anything other than
    // NotReachable, this returns false and requests go ahead.
    const NetworkReachability* reachability = Seam<NetworkReachability>::tryGet();
    return reachability && reachability->status() == NetworkReachability::Status::NotReachable;
}

void KXHttpRequestManager::networkStatusChangeCallBack(std::function<void(bool reachable)> callback) {
    // Replaces any earlier callback, since only one is kept; only the closure installed by
    // networkReachabilityManager calls it.
    networkStatusCallback_ = std::move(callback);
}

void KXHttpRequestManager::networkReachabilityManager() {
    NetworkReachability* reachability = Seam<NetworkReachability>::tryGet();
    if (!reachability) {
        return;
    }
    // The closure captures this, but uses it only after the weak flag shows the manager is still
    // alive.
    reachability->startMonitoring(
        [this, alive = std::weak_ptr<bool>(alive_)](NetworkReachability::Status status) {
            const auto living = alive.lock();
            if (!living || !*living) {
                return;
            }
            // Unknown only logs and returns. NotReachable and Reachable call the stored callback
            // with false and true respectively.
            switch (status) {
                case NetworkReachability::Status::Unknown:
                    KXLog("当前网络:未知网络");
                    return;
                case NetworkReachability::Status::NotReachable:
                    KXLog("当前网络:无网络连接");
                    break;
                case NetworkReachability::Status::Reachable:
                    KXLog("当前网络可用");
                    break;
            }
            if (networkStatusCallback_) {
                networkStatusCallback_(status == NetworkReachability::Status::Reachable);
            }
        });
}

void KXHttpRequestManager::httpRequestWithScene(std::shared_ptr<KXNetSceneInterface> scene,
                                                SceneCallback callback) {
    // Every outcome of this method goes through report, which posts the callback and its payload
    // to the main thread; with no callback, nothing is posted.
    const auto report = [callback](bool ok, const QVariant& payload) {
        if (callback) {
            runOnMainThreadNowOrLater([callback, ok, payload] { callback(ok, payload); });
        }
    };
    // Reachability is checked first, so an offline request fails with the localized text rather
    // than a NetError, and its settings are never checked.
    if (validNetworkIsNotReable()) {
        return report(false, XRLLocalizedString::xrlAppLocalizedString("请检查网络"));
    }
    // The missing-settings failure is wrapped into report, so it reaches the scene callback with
    // ok false and the NetError as payload.
    if (failWhenMissing("service address", scene->requiredSettings(),
                        [report](const NetError& error) { report(false, QVariant::fromValue(error)); })) {
        return;
    }
    const QString method = scene->httpMethod();
    // The scene address is encoded before any parameters are appended, so the form-encoded output
    // of queryOf is added after that step.
    QString address =
        HttpTransfer::percentEncodeKeepingEscapes(scene->requestURL(), HttpTransfer::kUrlQueryAllowed);
    const std::optional<QVariantMap> parameters = scene->requestParameters();
    KXLog("requestUrl = %1", address);

    QByteArray body;
    bool parametersInBody = false;
    if (parameters && !parameters->isEmpty()) {
        if (methodCarriesBody(method)) {
            body = QJsonDocument(QJsonObject::fromVariantMap(*parameters)).toJson(QJsonDocument::Compact);
            parametersInBody = true;
        } else {
            const bool hasQuery = address.contains('?');
            const bool endsQuery = address.endsWith('?') || address.endsWith('&');
            address += (hasQuery ? (endsQuery ? "" : "&") : "?") + QString::fromLatin1(queryOf(*parameters));
        }
    }
    const QUrl url(address, QUrl::StrictMode);
    // An address without a scheme, such as "h/p", can still parse as a relative URL, so the scheme
    // check catches it. Either failure is reported before any transfer starts.
    if (!url.isValid() || url.scheme().isEmpty()) {
        return report(false, QVariant::fromValue(NetError::badReply("The request address is not valid")));
    }
    // timeOutInterval is in seconds: a value of 15 gives 15000 ms, which is used both for the
    // request's transfer timeout and for send.
    const qint64 timeoutMs = scene->timeOutInterval() * 1000;
    QNetworkRequest request = requestTo(address, timeoutMs);
    const QMap<QString, QString> header = scene->requestHeader();
    for (auto it = header.begin(); it != header.end(); ++it) {
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    }
    // A scene body replaces the JSON parameters and leaves the headers as they are; only the
    // JSON-parameters case has its Content-Type adjusted here.
    if (const std::optional<QByteArray> sceneBody = scene->requestBody()) {
        body = *sceneBody;
    } else if (parametersInBody) {
        // The parameters travel as JSON; label them so unless the scene asked for a content type of its own.
        const QString contentType = request.rawHeader("Content-Type");
        // Only an absent header or this exact text is replaced; any other content type from the
        // scene stays, even another spelling of text/html.
        if (contentType.isEmpty() || contentType == "text/html;charset=utf-8") {
            request.setRawHeader("Content-Type", "application/json");
        }
    }
    HttpTransfer::send(network(), request, method.toUtf8(), body, nullptr, timeoutMs,
                       [scene, report](const HttpResult& result) {
                           QJsonValue reply;
                           if (const auto error = HttpTransfer::acceptJson(result, kSceneReplyTypes, reply)) {
                               return report(false, QVariant::fromValue(*error));
                           }
                           const SceneReplyDecoder::Report decoded =
                               SceneReplyDecoder::decode(reply, SceneReplyDecoder::fieldsOf(*scene));
                           report(decoded.ok, decoded.payload);
                       });
}

QString KXHttpRequestManager::generateSignWithBaiduDict(const QVariantMap& dict) {
    // The values are concatenated with no separator in the order appid, q, salt, pwd, then hashed
    // by kx_md5; q is the raw text, not its form encoding.
    return kx_md5(dict.value("appid").toString() + dict.value("q").toString() +
                  dict.value("salt").toString() + dict.value("pwd").toString());
}

QString KXHttpRequestManager::baiduSalt() {
    // generate() % 501 runs from 0 to 500. A draw of 1234, for example, gives 1234 % 501 = 232 and
    // the salt "732".
    return QString::number(QRandomGenerator::global()->generate() % 501 + 500);
}

void KXHttpRequestManager::httpBaiduTranslateRequestWithQ(const QString& q, const QString& from,
                                                          const QString& to, TextSuccess success,
                                                          Failure failure) {
    if (failWhenMissing("Baidu translation", {kBaiduTranslateUrlKey, kBaiduAppIdKey, kBaiduSecretKey},
                        failure)) {
        return;
    }
    const ServiceSettings& settings = ServiceSettings::shared();
    const QString appId = settings.value(kBaiduAppIdKey);
    // The salt is drawn once per request because the same value must go into both the sign and the
    // form; the secret key enters only the sign, never the form.
    const QString salt = baiduSalt();
    const QString sign = generateSignWithBaiduDict(
        {{"appid", appId}, {"q", q}, {"salt", salt}, {"pwd", settings.value(kBaiduSecretKey)}});
    const QByteArray form = HttpTransfer::formEncode(
        {{"q", q}, {"from", from}, {"to", to}, {"appid", appId}, {"salt", salt}, {"sign", sign}});
    QNetworkRequest request = requestTo(
        KXNetBaseScene::baseAddress(kBaiduTranslateUrlKey) + "/api/trans/vip/translate", kDefaultTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    HttpTransfer::send(network(), request, "POST", form, nullptr, kDefaultTimeoutMs,
                       [success, failure](const HttpResult& result) {
                           // A transport error skips reply parsing; otherwise the body alone
                           // decides between success and failure.
                           if (result.error) {
                               if (failure) {
                                   failure(*result.error);
                               }
                               return;
                           }
                           std::variant<QString, NetError> outcome = baiduTranslationOfReply(result.body);
                           if (const QString* text = std::get_if<QString>(&outcome)) {
                               if (success) {
                                   success(*text);
                               }
                               return;
                           }
                           const NetError& error = std::get<NetError>(outcome);
                           KXLog("%1", error.description());
                           if (failure) {
                               failure(error);
                           }
                       });
}

std::variant<QString, NetError> KXHttpRequestManager::baiduTranslationOfReply(const QByteArray& body) {
    // A translation is returned even if the body also carries error fields.
    if (std::optional<QString> text = translationOfReply(body)) {
        return *text;
    }
    // The service's error replies carry "error_code" and "error_msg" instead.
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    // codeValue reads error_code in whatever form it arrived. error_msg is appended only when it
    // is a string, and only after withoutAddresses has processed it.
    NetError error{QStringLiteral("BaiduTranslate"), SceneReplyDecoder::codeValue(reply.value("error_code")),
                   "The translation service returned no translation"};
    if (reply.value("error_msg").isString()) {
        error.message += ": " + withoutAddresses(reply.value("error_msg").toString());
    }
    return error;
}

void KXHttpRequestManager::getBaiduOcrTokenSuccess(JsonSuccess success, Failure failure) {
    if (failWhenMissing("Baidu text recognition",
                        {kBaiduOcrUrlKey, kBaiduOcrClientIdKey, kBaiduOcrClientSecretKey}, failure)) {
        return;
    }
    const ServiceSettings& settings = ServiceSettings::shared();
    // The client id and secret travel only in the request body, never in the address, which
    // requestTo receives without any query.
    const QByteArray form =
        HttpTransfer::formEncode({{"grant_type", "client_credentials"},
                                  {"client_id", settings.value(kBaiduOcrClientIdKey)},
                                  {"client_secret", settings.value(kBaiduOcrClientSecretKey)}});
    QNetworkRequest request =
        requestTo(KXNetBaseScene::baseAddress(kBaiduOcrUrlKey) + "/oauth/2.0/token", kDefaultTimeoutMs);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    HttpTransfer::send(network(), request, "POST", form, nullptr, kDefaultTimeoutMs,
                       jsonCompletion(kBaiduAiReplyTypes, std::move(success), std::move(failure)));
}

void KXHttpRequestManager::baiduCharacterRecognitionWithImageUrlcode(const QString& base64Image,
                                                                     JsonSuccess success, Failure failure) {
    if (failWhenMissing("Baidu text recognition", {kBaiduOcrUrlKey}, failure)) {
        return;
    }
    // The token is read from LanguageManger at send time and percent-encoded, so any character in
    // it leaves the query intact.
    const QString token = LanguageManger::sharedLanguageManger()->accessToken();
    const QString address =
        KXNetBaseScene::baseAddress(kBaiduOcrUrlKey) +
        "/rest/2.0/ocr/v1/general_basic?access_token=" + QString::fromLatin1(QUrl::toPercentEncoding(token));
    QNetworkRequest request = requestTo(address, kDefaultTimeoutMs);
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setRawHeader("Accept", "application/json");
    // The image is form-encoded under "image". The wrapper below logs the compact reply and then
    // forwards it, while failures pass through jsonCompletion unchanged.
    HttpTransfer::send(network(), request, "POST", HttpTransfer::formEncode({{"image", base64Image}}),
                       nullptr, kDefaultTimeoutMs,
                       jsonCompletion(
                           kBaiduAiReplyTypes,
                           [success = std::move(success)](const QJsonValue& reply) {
                               KXLog("翻译成功---%1", compactJson(reply));
                               if (success) {
                                   success(reply);
                               }
                           },
                           std::move(failure)));
}

}  // namespace sorvel
