#pragma once

#include "foundation/KXNetBaseScene.h"

namespace sorvel {

// The user's custom voice commands kept on the back end; the whole reply comes back after the code check.
class KXCustomInstructionScene : public KXNetBaseScene {
  public:
    QString requestURL() const override { return backendBaseAddress() + "/api/getSiDeviceCmdList"; }
    qint64 resultBackType() const override { return 1; }
};

}  // namespace sorvel
