#pragma once

#include "foundation/KXHttpRequestManager.h"
#include "foundation/KXNetBaseScene.h"

namespace sorvel {

// The text-recognition token as a scene: the reply's "access_token" comes back (no code field to check).
class KXBaiduAccessNetScene : public KXNetBaseScene {
  public:
    QString requestURL() const override {
        return baseAddress(KXHttpRequestManager::kBaiduOcrUrlKey) + "/oauth/2.0/token?";
    }
    QMap<QString, QString> requestHeader() const override {
        return {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}};
    }
    QString resultCodeParsingField() const override { return {}; }
    QString resultMessageParsingField() const override { return {}; }
    QString resultDataOneFloorParsingField() const override { return QStringLiteral("access_token"); }
    QStringList requiredSettings() const override { return {KXHttpRequestManager::kBaiduOcrUrlKey}; }
};

}  // namespace sorvel
