#pragma once

#include "fakes/ScriptedAsrService.h"
#include "voice/AsrServiceFactory.h"

#include <QList>

namespace sorvel::test {

// Scripted recognisers for the three engine types; every other type has none. Remembers the types asked for.
class FakeAsrServiceFactory : public AsrServiceFactory {
  public:
    AudioAsrSuperService* recogniserForEngine(qint64 engineType) override {
        requested.append(engineType);
        return recogniser(engineType);
    }

    ScriptedAsrService* recogniser(qint64 engineType) {
        switch (engineType) {
            case AsrEngineTypeSystem:
                return &system;
            case AsrEngineTypeIFly:
                return &iFly;
            case AsrEngineTypeAIUI:
                return &aiui;
            default:
                return nullptr;
        }
    }

    ScriptedAsrService system;
    ScriptedAsrService iFly;
    ScriptedAsrService aiui;
    QList<qint64> requested;
};

}  // namespace sorvel::test
