// The main() of every test executable: a Qt application on the offscreen platform (or on a private Xvfb for
// executables built with SORVEL_TEST_NEEDS_X), and a fresh environment for every test.
#include "support/TestEnvironment.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace {
class FreshEnvironmentPerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { sorvel::test::TestEnvironment::beginTest(); }
    void OnTestEnd(const testing::TestInfo&) override { sorvel::test::TestEnvironment::endTest(); }
};
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();  // ctest's discovery: no application, no X server
    }

#ifdef SORVEL_TEST_NEEDS_X
    const std::unique_ptr<sorvel::test::XvfbServer> xvfb = sorvel::test::startDisplayForThisProcess();
    if (!xvfb) {
        return 1;
    }
#else
    // SORVEL_TEST_OFFSCREEN_CONFIG names an offscreen configuration file (for example one with two screens).
    const QByteArray offscreenConfig = qgetenv("SORVEL_TEST_OFFSCREEN_CONFIG");
    ::setenv(
        "QT_QPA_PLATFORM",
        offscreenConfig.isEmpty() ? "offscreen" : ("offscreen:configfile=" + offscreenConfig).constData(), 1);
#endif
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    sorvel::test::TestEnvironment::withoutSessionBus();

    QApplication app(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshEnvironmentPerTest);
    return RUN_ALL_TESTS();
}
