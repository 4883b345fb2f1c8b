// The main() of every test executable: a Qt application on the offscreen platform (or on a private Xvfb for
// executables built with SORVEL_TEST_NEEDS_X), and a fresh environment for every test.
#include "support/TestEnvironment.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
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
    std::unique_ptr<sorvel::test::XvfbServer> xvfb;
    xvfb = std::make_unique<sorvel::test::XvfbServer>();
    if (!xvfb->isRunning()) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", qPrintable(xvfb->error()));
        return 1;
    }
    ::setenv("DISPLAY", xvfb->display().toUtf8().constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
#else
    // SORVEL_TEST_OFFSCREEN_CONFIG names an offscreen configuration file (for example one with two screens).
    const QByteArray offscreenConfig = qgetenv("SORVEL_TEST_OFFSCREEN_CONFIG");
    ::setenv(
        "QT_QPA_PLATFORM",
        offscreenConfig.isEmpty() ? "offscreen" : ("offscreen:configfile=" + offscreenConfig).constData(), 1);
#endif
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // No session bus: tests that need one start their own (PrivateDbus). Without this, the first use of the
    // session bus (Qt's accessibility bridge on the X server does that) has the D-Bus library start a bus
    // itself by forking dbus-launch from a threaded process: under the sanitizer the forked child can inherit
    // a held allocator lock and spin for ever while the test waits for it, and when it works it leaves a
    // stray bus daemon behind.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);

    QApplication app(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshEnvironmentPerTest);
    return RUN_ALL_TESTS();
}
