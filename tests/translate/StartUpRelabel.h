#pragma once

#include "foundation/LanguageManger.h"
#include "servers/LoopbackHttpServer.h"
#include "shell/startup/LanguageBootstrap.h"

#include <gtest/gtest.h>

#include <memory>

namespace sorvel::test {

// The program's start-up language requests, sent to the language server of the settings: the language lists
// are relabelled into the interface language once both configurations have arrived.
inline void relabelAtStartUp() {
    auto ended = std::make_shared<bool>(false);
    LanguageBootstrap::getLanguagConfig([ended] { *ended = true; });
    ASSERT_TRUE(waitUntil([ended] { return *ended; }));
    ASSERT_FALSE(LanguageManger::sharedLanguageManger()->appLanguages().isEmpty());
}

}  // namespace sorvel::test
