#pragma once

#include <QtGlobal>

namespace sorvel {

// Which recogniser serves the chosen speech language (the settings store's getASRLanguageType).
enum AsrEngineType : qint64 {
    AsrEngineTypeSystem = 0,  // on-device recogniser (KXSystemAsrService)
    AsrEngineTypeIFly = 1,    // streaming dictation service (KXiFlyWebApiAsrService)
    AsrEngineTypeAIUI = 4,    // AIUI service (KXAIUIWebApiAsrService)
};

}  // namespace sorvel
