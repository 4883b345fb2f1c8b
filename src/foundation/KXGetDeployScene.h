#pragma once

#include "foundation/KXNetBaseScene.h"

namespace sorvel {

// Asks the back end for the deployment of a mouse by its serial text; the whole reply comes back.
class KXGetDeployScene : public KXNetBaseScene {
  public:
    QString sn;

    QString requestURL() const override {
        return QString("%1/mouse/v1/getDeploy?sn=%2").arg(backendBaseAddress(), sn);
    }
    std::optional<QVariantMap> requestParameters() const override { return std::nullopt; }
    qint64 resultBackType() const override { return 0; }
};

}  // namespace sorvel
