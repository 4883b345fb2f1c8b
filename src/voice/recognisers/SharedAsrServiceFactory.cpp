/*
 * Maps an engine type to the shared instance of its recogniser class, returned as a base-class
 * pointer.
 */
#include "voice/recognisers/SharedAsrServiceFactory.h"

#include "platform/Log.h"
#include "voice/recognisers/KXAIUIWebApiAsrService.h"
#include "voice/recognisers/KXSystemAsrService.h"
#include "voice/recognisers/KXiFlyWebApiAsrService.h"

namespace sorvel {

// Each recogniser class adds its case here (its shared instance) when it exists.
AudioAsrSuperService* SharedAsrServiceFactory::recogniserForEngine(qint64 engineType) {
    switch (engineType) {
        case AsrEngineTypeAIUI:
            return KXAIUIWebApiAsrService::sharedKXAIUIWebApiAsrService();
        case AsrEngineTypeIFly:
            return KXiFlyWebApiAsrService::sharedKXiFlyWebApiAsrService();
        case AsrEngineTypeSystem:
            return KXSystemAsrService::sharedKXSystemAsrService();
        default:
            // An unknown engine type is logged and yields nullptr, so callers must check for null
            // before using the result.
            KXLog("no recogniser for engine type %1", engineType);
            return nullptr;
    }
}

}  // namespace sorvel
