/*
 * Tests how the shared device-info store fills its record. storeDeviceInfo reads a JSON
 * description into the record and also writes fields to the key-value store. getDefaultDeviceInfo
 * loads the built-in description only while the isOpened flag is false. Both tests use the same
 * singleton and the same key-value store.
 */
#include "device/KXStoreUserInfoManager.h"

#include "platform/KeyValueStore.h"
#include "platform/Seam.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace sorvel;

TEST(KXStoreUserInfoManager, StoredDescriptionsAreReadBackIntoTheRecord) {
    auto* store = KXStoreUserInfoManager::sharedKXStoreUserInfoManager();
    const QJsonObject object = QJsonDocument::fromJson(R"({"identification":[{"model":"281"},{"model":"1"}],
        "userManual":{"cn":"A","en":"B"},"displayName":{"cn":"鼠标","en":"Mouse"}})")
                                   .object();
    store->storeDeviceInfo(object);
    // The model is taken from the first identification entry, 281, and the later "1" is ignored.
    EXPECT_EQ(store->deviceInfoModel().model, 281);
    EXPECT_EQ(store->deviceInfoModel().userManual_cn, "A");
    EXPECT_EQ(store->deviceInfoModel().userManual_en, "B");
    EXPECT_EQ(store->deviceInfoModel().displayName_cn, "鼠标");
    // The English display name is also written to the key-value store under displayName_en.
    EXPECT_EQ(Seam<KeyValueStore>::get().value("displayName_en").toString(), "Mouse");
}

TEST(KXStoreUserInfoManager, TheDefaultDescriptionLoadsUnlessTheFlagIsSet) {
    auto* store = KXStoreUserInfoManager::sharedKXStoreUserInfoManager();
    // With isOpened true, the record reads model 0 after the call, so the default description is
    // not loaded.
    Seam<KeyValueStore>::get().setValue("isOpened", true);
    store->getDefaultDeviceInfo();
    EXPECT_EQ(store->deviceInfoModel().model, 0);
    Seam<KeyValueStore>::get().setValue("isOpened", false);
    store->getDefaultDeviceInfo();
    EXPECT_EQ(store->deviceInfoModel().model, 265);
    EXPECT_EQ(store->deviceInfoModel().displayName_en, "Varnel voice mouse");
    // Upper-case hex with a "0X" prefix, padded to at least two digits, so 0x5 becomes "0X05".
    EXPECT_EQ(KXStoreUserInfoManager::idText(0x1EA7), "0X1EA7");
    EXPECT_EQ(KXStoreUserInfoManager::idText(0x5), "0X05");
}
