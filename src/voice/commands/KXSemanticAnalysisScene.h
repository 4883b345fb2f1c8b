#pragma once

#include "foundation/KXNetBaseScene.h"

namespace sorvel {

// Asks the semantic-analysis service (a host of its own) about a text ("question" and "engineid"); the first
// value of the reply's "semantic" list comes back.
class KXSemanticAnalysisScene : public KXNetBaseScene {
  public:
    static constexpr const char* kBaseUrlKey = "semantic_analysis/base_url";
    static constexpr const char* kEngineIdKey = "semantic_analysis/engine_id";

    QString requestURL() const override { return baseAddress(kBaseUrlKey) + "/dbzy/saapi.json"; }
    qint64 resultBackType() const override { return 4; }
    QString resultCodeParsingField() const override { return QStringLiteral("rc"); }
    QString resultMessageParsingField() const override { return QStringLiteral("msg"); }
    QString resultDataOneFloorParsingField() const override { return QStringLiteral("semantic"); }
    QStringList requiredSettings() const override { return {kBaseUrlKey}; }
};

}  // namespace sorvel
