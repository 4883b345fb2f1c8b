// Which pages may use the script bridge: the configured host's origin only, over https (http for loopback).
#include "shell/web/MakerWebHost.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

// Each case writes the host setting and restarts the program before checking a page URL. A page is
// a bridge origin only when its scheme, host (compared without case) and port all match the
// setting, where a default port matches its explicit form. Plain http is accepted only for a
// loopback host. A setting with user info, or an empty setting, admits no page.
TEST(MakerWebHostTest, BridgeOriginRule) {
    struct Case {
        const char* setting;
        const char* page;
        bool bridge;
    };
    for (const Case& c :
         {Case{"https://pages.example", "https://pages.example/SorvelH5/#/device", true},
          Case{"https://pages.example/", "https://PAGES.example:443/x", true},
          Case{"https://pages.example", "http://pages.example/SorvelH5/", false},
          Case{"https://pages.example", "https://pages.example.evil/x", false},
          Case{"https://pages.example", "https://pages.example:8443/x", false},
          Case{"https://pages.example", "about:blank", false},
          Case{"http://pages.example", "http://pages.example/x", false},  // http only on loopback
          Case{"http://127.0.0.1:8080", "http://127.0.0.1:8080/SorvelH5/", true},
          Case{"http://127.0.0.1:8080", "http://127.0.0.1:8081/SorvelH5/", false},
          Case{"https://user:pw@pages.example", "https://pages.example/x", false},
          Case{"", "https://pages.example/x", false}}) {
        setServiceSetting(MakerWebHost::kSettingKey, c.setting);
        TestEnvironment::restartProgram();
        EXPECT_EQ(MakerWebHost::isBridgeOrigin(QUrl(c.page)), c.bridge) << c.setting << " " << c.page;
    }
    // Cleared so that later tests see no host setting.
    clearServiceSetting(MakerWebHost::kSettingKey);
}

}  // namespace
}  // namespace sorvel::test
