#include "voice/SharedAsrServiceFactory.h"

#include "platform/Log.h"
#include "voice/KXAIUIWebApiAsrService.h"

namespace sorvel {

// Each recogniser class adds its case here (its shared instance) when it exists.
AudioAsrSuperService* SharedAsrServiceFactory::recogniserForEngine(qint64 engineType) {
    switch (engineType) {
        case AsrEngineTypeAIUI:
            return KXAIUIWebApiAsrService::sharedKXAIUIWebApiAsrService();
        case AsrEngineTypeSystem:
        case AsrEngineTypeIFly:
        default:
            KXLog("no recogniser for engine type %1", engineType);
            return nullptr;
    }
}

}  // namespace sorvel
