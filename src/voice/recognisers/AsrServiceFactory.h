#pragma once

#include "voice/recognisers/AudioAsrSuperService.h"

namespace sorvel {

// Hands the voice pipeline the recogniser of an engine type. main() installs SharedAsrServiceFactory (the
// shared recognisers); tests install a factory of scripted recognisers.
class AsrServiceFactory {
  public:
    virtual ~AsrServiceFactory() = default;

    // The recogniser of `engineType` (AsrEngineType), or nullptr for a type without one: the pipeline then
    // keeps its previous recogniser. The factory keeps ownership.
    virtual AudioAsrSuperService* recogniserForEngine(qint64 engineType) = 0;
};

}  // namespace sorvel
