#pragma once

#include "foundation/KXNetSceneInterface.h"

namespace sorvel {

// A request to the back end with the defaults every request kind starts from: GET to the back-end base
// address with the six common parameters, the header "Content-Type: text/html;charset=utf-8", a time-out of
// 10 s and a reply decoded by result type 2 ("rc" code, "msg" message, "data" payload).
class KXNetBaseScene : public KXNetSceneInterface {
  public:
    void setMyParameters(const QVariantMap& parameters) override { myParam_ = parameters; }
    void setMyRequestHeader(const QMap<QString, QString>& header) override { myHeaderParam_ = header; }
    void setMyRequestBody(const QByteArray& body) override { myBodyData_ = body; }

    QString schema() const override { return QStringLiteral("HTTP"); }
    QString requestURL() const override { return backendBaseAddress(); }
    QString httpMethod() const override { return QStringLiteral("GET"); }
    QMap<QString, QString> requestHeader() const override;
    std::optional<QVariantMap> requestParameters() const override;
    std::optional<QByteArray> requestBody() const override { return myBodyData_; }
    qint64 timeOutInterval() const override { return 10; }
    qint64 resultBackType() const override { return 2; }
    QString resultCodeParsingField() const override { return QStringLiteral("rc"); }
    QString resultMessageParsingField() const override { return QStringLiteral("msg"); }
    QString resultDataOneFloorParsingField() const override { return QStringLiteral("data"); }
    QString resultDataTwoFloorParsingField() const override { return {}; }
    QStringList requiredSettings() const override { return {kBackendBaseUrlKey}; }

    static constexpr const char* kBackendBaseUrlKey = "backend/base_url";
    // The back end's base address from services.ini, without a trailing slash; empty when it is not set.
    static QString backendBaseAddress();
    // A base address setting without its trailing slashes.
    static QString baseAddress(const QString& key);
    // "vid", "pid", "sn", "channelName", "macAddr" and "clientversion" of the connected mouse and this
    // program.
    static QVariantMap commonParameters();

  protected:
    std::optional<QVariantMap> myParam_;
    std::optional<QMap<QString, QString>> myHeaderParam_;
    std::optional<QByteArray> myBodyData_;
};

}  // namespace sorvel
