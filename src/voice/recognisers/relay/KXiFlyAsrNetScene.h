#pragma once

#include "foundation/KXNetBaseScene.h"

namespace sorvel {

// A one-shot speech request to the iFlytek REST dictation service: POST to
// "<iflytek_rest/base_url>/v1/service/v1/iat". Nothing in the program sends it.
class KXiFlyAsrNetScene : public KXNetBaseScene {
  public:
    static constexpr const char* kBaseUrlKey = "iflytek_rest/base_url";

    QString requestURL() const override {
        return baseAddress(kBaseUrlKey) + QStringLiteral("/v1/service/v1/iat");
    }
    QString httpMethod() const override { return QStringLiteral("POST"); }
    QString resultCodeParsingField() const override { return QStringLiteral("code"); }
    QString resultMessageParsingField() const override { return QStringLiteral("desc"); }
    QString resultDataOneFloorParsingField() const override { return QStringLiteral("data"); }
    QStringList requiredSettings() const override { return {kBaseUrlKey}; }
};

}  // namespace sorvel
