#include "platform/linux/BluezObjectCache.h"

#include <gtest/gtest.h>

using namespace sorvel;

namespace {
const QString kAdapter = "/org/bluez/hci0";
const QString kMouse = "/org/bluez/hci0/dev_11_22_33_44_55_66";

BluezObjectCache::Objects adapterAndMouse(bool mouseConnected) {
    return {{kAdapter, {{"org.bluez.Adapter1", {{"Powered", true}}}}},
            {kMouse, {{"org.bluez.Device1", {{"Connected", mouseConnected}}}}}};
}

// The bus library may hand over BlueZ's signals before the answer to a reading that BlueZ sent earlier: what
// changed while the reading was under way holds over the answer, whichever came first.
TEST(BluezObjectCache, ChangesThatArriveWhileAReadingIsUnderWayHoldOverItsAnswer) {
    BluezObjectCache cache;
    cache.beginReading();
    // BlueZ came back empty, answered the reading, then announced its adapter and the mouse's connection;
    // the signals arrive first.
    cache.addInterfaces(kAdapter, {{"org.bluez.Adapter1", {{"Powered", true}}}});
    cache.addInterfaces(kMouse, {{"org.bluez.Device1", {{"Connected", false}}}});
    cache.changeProperties(kMouse, "org.bluez.Device1", {{"Connected", true}}, {});
    cache.reset({});
    EXPECT_TRUE(cache.properties(kAdapter, "org.bluez.Adapter1").value("Powered").toBool());
    EXPECT_TRUE(cache.properties(kMouse, "org.bluez.Device1").value("Connected").toBool());

    // A change to an object that only the answer holds, and the removal of another, arrive before it.
    cache.beginReading();
    cache.changeProperties(kMouse, "org.bluez.Device1", {{"Connected", false}}, {});
    cache.removeInterfaces(kAdapter, {"org.bluez.Adapter1"});
    cache.reset(adapterAndMouse(true));
    EXPECT_FALSE(cache.properties(kMouse, "org.bluez.Device1").value("Connected").toBool());
    EXPECT_TRUE(cache.properties(kAdapter, "org.bluez.Adapter1").isEmpty());

    // Changes before the reading began are the answer's business; after it, they apply as they come.
    cache.changeProperties(kMouse, "org.bluez.Device1", {{"Connected", true}}, {});
    cache.beginReading();
    cache.reset(adapterAndMouse(false));
    EXPECT_FALSE(cache.properties(kMouse, "org.bluez.Device1").value("Connected").toBool());
    cache.changeProperties(kMouse, "org.bluez.Device1", {{"Connected", true}}, {});
    cache.reset(adapterAndMouse(false));
    EXPECT_FALSE(cache.properties(kMouse, "org.bluez.Device1").value("Connected").toBool());
}

}  // namespace
