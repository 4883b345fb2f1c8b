#pragma once

#include "foundation/KXNetBaseScene.h"

namespace sorvel {

// Deletes a custom voice command on the back end; its "data" comes back.
class KXDeleteCommandScene : public KXNetBaseScene {
  public:
    QString requestURL() const override { return backendBaseAddress() + "/api/deleteSiDeviceCmd"; }
};

}  // namespace sorvel
