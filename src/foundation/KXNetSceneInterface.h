#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace sorvel {

// What a request scene describes: the request to send and how to decode its reply. KXNetBaseScene gives every
// member its default; a request kind overrides only what differs.
class KXNetSceneInterface {
  public:
    virtual ~KXNetSceneInterface() = default;

    virtual void setMyParameters(const QVariantMap& parameters) = 0;
    virtual void setMyRequestHeader(const QMap<QString, QString>& header) = 0;
    virtual void setMyRequestBody(const QByteArray& body) = 0;

    virtual QString schema() const = 0;
    virtual QString requestURL() const = 0;
    virtual QString httpMethod() const = 0;
    virtual QMap<QString, QString> requestHeader() const = 0;
    // No value: the request carries no parameters at all.
    virtual std::optional<QVariantMap> requestParameters() const = 0;
    virtual std::optional<QByteArray> requestBody() const = 0;
    virtual qint64 timeOutInterval() const = 0;
    virtual qint64 resultBackType() const = 0;
    virtual QString resultCodeParsingField() const = 0;
    virtual QString resultMessageParsingField() const = 0;
    virtual QString resultDataOneFloorParsingField() const = 0;
    virtual QString resultDataTwoFloorParsingField() const = 0;

    // The services.ini keys that the address needs; a scene whose settings are missing is not sent.
    virtual QStringList requiredSettings() const = 0;
};

}  // namespace sorvel
