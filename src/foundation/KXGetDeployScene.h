#pragma once

#include "foundation/KXNetBaseScene.h"

#include <QUrl>

namespace sorvel {

// Asks the back end for the deployment of a mouse by its serial text; the whole reply comes back.
class KXGetDeployScene : public KXNetBaseScene {
  public:
    QString sn;

    QString requestURL() const override {
        // The serial is a query value: "&", "#", "+" or a space in it must not change the address.
        return QString("%1/mouse/v1/getDeploy?sn=%2")
            .arg(backendBaseAddress(), QString::fromLatin1(QUrl::toPercentEncoding(sn)));
    }
    std::optional<QVariantMap> requestParameters() const override { return std::nullopt; }
    qint64 resultBackType() const override { return 0; }
};

}  // namespace sorvel
