#include "platform/Log.h"
#include "platform/linux/HidapiManager.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace sorvel;

namespace {

// This machine has no HID device at all (no /dev/hidraw*): the real backend must list nothing, start
// quietly and refuse to open or write to a device that is not there.
TEST(HidapiManager, WithNoHidDeviceItListsNothingAndStartsQuietly) {
    if (!QDir("/dev").entryList({"hidraw*"}, QDir::System).isEmpty()) {
        GTEST_SKIP() << "this machine has HID devices";
    }
    QStringList lines;
    log::setSinkForTesting([&](const QString& line) { lines << line; });

    EXPECT_TRUE(HidapiManager::enumerate().isEmpty());
    int matched = 0;
    HidapiManager manager;
    manager.start({[&](const HidDeviceInfo&) { ++matched; }, [](const HidDeviceInfo&) {},
                   [](const QString&, const QByteArray&) {}});
    EXPECT_EQ(matched, 0);
    EXPECT_LE(lines.size(), 1) << qPrintable(lines.join('\n'));
    EXPECT_FALSE(manager.open("/dev/hidraw-none"));
    EXPECT_FALSE(manager.sendOutputReport("/dev/hidraw-none", 0, QByteArray(8, '\0')));
    manager.close("/dev/hidraw-none");
}

}  // namespace
