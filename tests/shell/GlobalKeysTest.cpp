/*
 * Checks GlobalKeys against a recording key synthesizer and a fake key grabber. The permission
 * probe must return the synthesizer's availability, log the matching line and type no keys.
 * Installing the monitors must grab Ctrl+Q but not Escape, and a press of Ctrl+Q only logs.
 */
#include "fakes/FakeGlobalKeyGrabber.h"
#include "fakes/RecordingKeySynthesizer.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "shell/keys/GlobalKeys.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sorvel;

TEST(GlobalKeys, TheTrustProbeOnlyLogsAndNeverTypes) {
    for (const bool trusted : {true, false}) {
        // A fresh synthesizer is installed on each pass, so its recorded strokes start empty.
        auto& keys = Seam<KeySynthesizer>::install(std::make_unique<test::RecordingKeySynthesizer>());
        keys.available = trusted;
        QStringList lines;
        log::setSinkForTesting([&](const QString& line) { lines << line; });
        EXPECT_EQ(GlobalKeys::shared()->checkInputMonitoringPermission(), trusted);
        EXPECT_TRUE(keys.strokes.isEmpty());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.first().contains(trusted ? "辅助功能权限已授权" : "辅助功能权限未授权"))
            << qPrintable(lines.first());
        log::setSinkForTesting(nullptr);
    }
}

TEST(GlobalKeys, WithoutACaptureToolTheKeysOnlyLog) {
    auto& grabber = Seam<GlobalKeyGrabber>::install(std::make_unique<test::FakeGlobalKeyGrabber>());
    ASSERT_TRUE(GlobalKeys::shared()->installKeyMonitors());
    EXPECT_TRUE(grabber.isGrabbed(GlobalKeyGrabber::Key::ControlQ));
    EXPECT_FALSE(grabber.isGrabbed(GlobalKeyGrabber::Key::Escape));
    QStringList lines;
    log::setSinkForTesting([&](const QString& line) { lines << line; });
    EXPECT_TRUE(grabber.press(GlobalKeyGrabber::Key::ControlQ));
    // Escape is not grabbed, so its press reports false; two log lines are still expected in all,
    // and only the first is checked for the Ctrl+Q message.
    EXPECT_FALSE(grabber.press(GlobalKeyGrabber::Key::Escape));
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.first().contains("Ctrl + Q pressed!"));
}
