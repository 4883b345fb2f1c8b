#pragma once

#include "voice/recognisers/AsrServiceFactory.h"

namespace sorvel {

// The program's recognisers: the shared instance of each engine type's recogniser class.
class SharedAsrServiceFactory : public AsrServiceFactory {
  public:
    AudioAsrSuperService* recogniserForEngine(qint64 engineType) override;
};

}  // namespace sorvel
