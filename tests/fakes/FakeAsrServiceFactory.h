#pragma once

#include "fakes/ScriptedAsrService.h"
#include "voice/recognisers/AsrServiceFactory.h"

#include <QList>

#include <vector>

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

    // Every recogniser (whichever the language picks) reports the same script.
    void scriptAll(const std::vector<ScriptedAsrService::Step>& onBegin,
                   const std::vector<ScriptedAsrService::Step>& onEnd) {
        for (ScriptedAsrService* r : {&system, &iFly, &aiui}) {
            r->setScriptOnBegin(onBegin);
            r->setScriptOnEnd(onEnd);
        }
    }
    // Begins and ends of all three recognisers together.
    int begins() const { return system.beginCount() + iFly.beginCount() + aiui.beginCount(); }
    int ends() const { return system.endCount() + iFly.endCount() + aiui.endCount(); }

    ScriptedAsrService system;
    ScriptedAsrService iFly;
    ScriptedAsrService aiui;
    QList<qint64> requested;
};

}  // namespace sorvel::test
