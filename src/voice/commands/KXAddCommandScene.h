#pragma once

#include "foundation/KXNetBaseScene.h"

namespace sorvel {

// Adds a custom voice command on the back end; its "data" comes back.
class KXAddCommandScene : public KXNetBaseScene {
  public:
    QString requestURL() const override { return backendBaseAddress() + "/api/editiorAddSiDeviceCmd"; }
};

}  // namespace sorvel
