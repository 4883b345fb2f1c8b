#pragma once

#include "foundation/KXNetBaseScene.h"

namespace sorvel {

// The Microsoft translator request: a JSON POST to the service's "/translate" with api-version 3.0, the
// source code from the older language store and the target code given to the scene or taken from that store,
// authorised by the subscription key. The reply's first translation text comes back (result type 3).
class KXMicrosoftTransNetScene : public KXNetBaseScene {
  public:
    static constexpr const char* kBaseUrlKey = "microsoft/base_url";
    static constexpr const char* kSubscriptionKey = "microsoft/subscription_key";
    static constexpr const char* kTraceIdKey = "microsoft/trace_id";
    static constexpr const char* kHostKey = "microsoft/host";

    QString assignLanguageCode() const { return assignLanguageCode_; }
    // A target code that, when not empty, replaces the store's.
    void setAssignLanguageCode(const QString& code) { assignLanguageCode_ = code; }

    QString requestURL() const override;
    QString httpMethod() const override { return QStringLiteral("POST"); }
    QMap<QString, QString> requestHeader() const override;
    qint64 resultBackType() const override { return 3; }
    QStringList requiredSettings() const override {
        return {kBaseUrlKey, kSubscriptionKey, kTraceIdKey, kHostKey};
    }

    // The service's code for the speech language of the older store: only Mandarin and Cantonese have one.
    static QString sourceCodeOfSpeechCode(const QString& speechCode);

  private:
    QString assignLanguageCode_;
};

}  // namespace sorvel
