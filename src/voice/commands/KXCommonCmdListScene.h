#pragma once

#include "foundation/KXNetBaseScene.h"

namespace sorvel {

// The list of common voice commands kept on the back end; the whole reply comes back after the code check.
class KXCommonCmdListScene : public KXNetBaseScene {
  public:
    QString httpMethod() const override { return QStringLiteral("POST"); }
    QString requestURL() const override { return backendBaseAddress() + "/api/getCommonCmdList"; }
    qint64 resultBackType() const override { return 1; }
};

}  // namespace sorvel
