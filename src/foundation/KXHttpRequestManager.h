#pragma once

#include "foundation/KXNetSceneInterface.h"
#include "foundation/NetError.h"
#include "platform/SharedInstance.h"

#include <QJsonValue>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QNetworkAccessManager;

namespace sorvel {

class KXStatisticalEventModel;

// The one HTTP client of the program: the back end's language and feedback requests, the Baidu translation
// and text-recognition requests, and the request scenes. Every request calls exactly one of its callbacks,
// always on the main thread. Addresses and credentials are settings of services.ini; a request whose
// settings are missing fails at once, naming the missing key. No credential, token or signed address is
// ever logged.
class KXHttpRequestManager {
  public:
    using JsonSuccess = std::function<void(const QJsonValue& reply)>;
    using TextSuccess = std::function<void(const QString& text)>;
    using Failure = std::function<void(const NetError& error)>;
    // (success, payload): the decoded result, or on failure a NetError or the "check the network" text.
    using SceneCallback = std::function<void(bool ok, const QVariant& payload)>;

    static constexpr const char* kAppId = "Sorvel-Quen-Daderi";
    static constexpr const char* kLanguageServerKey = "language_server/base_url";
    static constexpr const char* kFirmwareBaseUrlKey = "firmware/base_url";
    static constexpr const char* kBaiduTranslateUrlKey = "baidu/base_url";
    static constexpr const char* kBaiduAppIdKey = "baidu/app_id";
    static constexpr const char* kBaiduSecretKey = "baidu/secret_key";
    static constexpr const char* kBaiduOcrUrlKey = "baidu_ocr/base_url";
    static constexpr const char* kBaiduOcrClientIdKey = "baidu_ocr/client_id";
    static constexpr const char* kBaiduOcrClientSecretKey = "baidu_ocr/client_secret";
    // What the system would wait without a time-out of its own.
    static constexpr qint64 kDefaultTimeoutMs = 60000;

    static KXHttpRequestManager* sharedKXHttpRequestManager();
    ~KXHttpRequestManager();

    // The language configuration for a language code: GET .../mainAppIdJson?languageCode=..&appId=..
    void getMainAppConfigLanguse(const QString& languageCode, JsonSuccess success, Failure failure,
                                 qint64 timeoutMs = kDefaultTimeoutMs);
    // The interface-language list: GET .../mainAppIdLanguages?appId=..
    void getAppUILanguseWithSuccess(JsonSuccess success, Failure failure);
    // Multipart form of the text fields plus, unless `attachLog` is false, this run's log file; a reply that
    // is not JSON gives Undefined.
    void httpSendFeedbackWithParameters(const QVariantMap& parameters, JsonSuccess success, Failure failure,
                                        bool attachLog = true);
    // Whether a newer firmware exists for the mouse: GET .../firmwareManagement/compareVersion with the
    // parameters ("model", "firmwareVersion") in the query; the reply's "datas" is a text (no update) or the
    // update's "url" and "version".
    void checkUpdate(const QVariantMap& parameters, JsonSuccess success, Failure failure);
    // The upload of a usage event: sends nothing and calls neither callback, so no usage data leaves the
    // computer.
    void sendPostRequestWithStatisticalModel(const KXStatisticalEventModel& model, JsonSuccess success,
                                             Failure failure) {
        (void)model;
        (void)success;
        (void)failure;
    }

    // True only when the network is known to be unreachable.
    bool validNetworkIsNotReable() const;
    QNetworkAccessManager* urlSessionManager();
    void networkReachabilityManager();
    void networkStatusChangeCallBack(std::function<void(bool reachable)> callback);

    // Sends what the scene describes and reports its decoded reply once (not at all when `callback` is
    // empty).
    void httpRequestWithScene(std::shared_ptr<KXNetSceneInterface> scene, SceneCallback callback);

    // Translates with the signed Baidu request. A reply without a translation fails with the service's code.
    void httpBaiduTranslateRequestWithQ(const QString& q, const QString& from, const QString& to,
                                        TextSuccess success, Failure failure);
    // The text of a translation reply: one "dst" alone, or a line feed before each "dst"; nothing when the
    // reply has no "trans_result" list.
    static std::optional<QString> translationOfReply(const QByteArray& body);
    // The translation of a reply body, or the failure that the request reports for it (the service's own
    // "error_code" and "error_msg" when it sent them).
    static std::variant<QString, NetError> baiduTranslationOfReply(const QByteArray& body);
    // MD5 of appid + q + salt + pwd.
    static QString generateSignWithBaiduDict(const QVariantMap& dict);
    // A salt from 500 to 1000 inclusive.
    static QString baiduSalt();
    void getBaiduOcrTokenSuccess(JsonSuccess success, Failure failure);
    // Sends the Base64 image with the token of the settings store; the service's error replies reach success.
    void baiduCharacterRecognitionWithImageUrlcode(const QString& base64Image, JsonSuccess success,
                                                   Failure failure);

  private:
    friend class SharedInstance<KXHttpRequestManager>;
    KXHttpRequestManager();

    QNetworkAccessManager* network();
    // A failure reported on the main thread after the caller has returned, naming the first missing key.
    bool failWhenMissing(const QString& service, const QStringList& keys, const Failure& failure);
    void getLanguageJson(const QString& path, const QList<std::pair<QString, QString>>& query,
                         JsonSuccess success, Failure failure, qint64 timeoutMs = kDefaultTimeoutMs);

    std::unique_ptr<QNetworkAccessManager> network_;
    std::function<void(bool)> networkStatusCallback_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sorvel
