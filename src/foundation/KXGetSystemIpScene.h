#pragma once

#include "foundation/KXNetBaseScene.h"

namespace sorvel {

// Asks the back end for the address it sees this client at; no parameters, the whole reply comes back.
class KXGetSystemIpScene : public KXNetBaseScene {
  public:
    QString requestURL() const override { return backendBaseAddress() + "/api/getClientIpAddress"; }
    std::optional<QVariantMap> requestParameters() const override { return std::nullopt; }
    qint64 resultBackType() const override { return 0; }
};

}  // namespace sorvel
