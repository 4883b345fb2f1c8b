#include "device/MKeyManager.h"

#include "platform/KeyValueStore.h"
#include "platform/Seam.h"

namespace sorvel {

namespace {

KeyValueStore& defaults() {
    return Seam<KeyValueStore>::get();
}

// A stored value that does not read as a number gives 0; an absent key gives the default.
qint32 loadNumber(const char* key, qint32 fallback) {
    const QVariant value = defaults().value(QString::fromLatin1(key));
    if (!value.isValid()) {
        return fallback;
    }
    return static_cast<qint32>(value.toLongLong());
}

// Numbers are kept as unsigned numbers made from their 32-bit value.
void storeNumber(const char* key, qint32 value) {
    defaults().setValue(QString::fromLatin1(key), QVariant::fromValue<quint32>(static_cast<quint32>(value)));
    defaults().synchronize();
}

}  // namespace

MKeyManager* MKeyManager::sharedMKeyManager() {
    return &SharedInstance<MKeyManager>::get();
}

MKeyManager::MKeyManager()
    : type_(loadNumber(kTypeKey, 7)),
      mKeyShort_(loadNumber(kShortKey, 9)),
      mKeyLong_(loadNumber(kLongKey, 7)),
      openUrl_(defaults().value(QString::fromLatin1(kOpenUrlKey)).toString()) {}

void MKeyManager::setType(qint32 value) {
    type_ = value;
    storeNumber(kTypeKey, value);
}

void MKeyManager::setMKeyShort(qint32 value) {
    mKeyShort_ = value;
    storeNumber(kShortKey, value);
}

void MKeyManager::setMKeyLong(qint32 value) {
    mKeyLong_ = value;
    storeNumber(kLongKey, value);
}

void MKeyManager::setOpenUrl(const QString& url) {
    openUrl_ = url;
    defaults().setValue(QString::fromLatin1(kOpenUrlKey), url);
    defaults().synchronize();
}

}  // namespace sorvel
