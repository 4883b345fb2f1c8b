#pragma once

#include "foundation/KXNetBaseScene.h"

namespace sorvel {

// A feedback post as a scene (the live feedback upload is the multipart request of KXHttpRequestManager).
class KXFeedbackScene : public KXNetBaseScene {
  public:
    QString requestURL() const override { return backendBaseAddress() + "/api/addUserFeedback"; }
    QString httpMethod() const override { return QStringLiteral("POST"); }
};

}  // namespace sorvel
