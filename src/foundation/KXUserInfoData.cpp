/*
 * Backs the shared application state. The constructor loads each persisted preference from the
 * user defaults once, with its default. Each preference setter goes through storeIfChanged, which
 * compares with the copy in memory and writes the key only on a change. Colours travel as
 * "#AARRGGBB" text bytes through encodeColor and decodeColor. The mouse record is created lazily
 * and afterwards only overwritten in place, and the DPI step list lives in memory only.
 */
#include "foundation/KXUserInfoData.h"

#include "foundation/StringCoding.h"
#include "foundation/UserDefaultsHelpers.h"
#include "platform/Log.h"

#include <QUuid>

namespace sorvel {
namespace {
QVariant stored(const char* key) {
    return mm_read(QString::fromLatin1(key));
}

void store(const char* key, const QVariant& value) {
    mm_write(value, QString::fromLatin1(key));
}

bool storedBool(const char* key, bool fallback) {
    return mm_readOr(QString::fromLatin1(key), fallback, DefaultsValueKind::Number).toBool();
}

template <class T>
void storeIfChanged(T& held, const T& value, const char* key, const QVariant& storedForm) {
    // This compares with the copy in memory, not with the store, so setting the value already in
    // memory writes nothing even if the stored entry differs.
    if (held == value) {
        return;
    }
    held = value;
    store(key, storedForm);
}

QColor storedColor(const char* key, const QColor& fallback) {
    // A missing entry gives empty bytes, which decodeColor turns into the fallback.
    return KXUserInfoData::decodeColor(stored(key).toByteArray(), fallback);
}
}  // namespace

KXUserInfoData* KXUserInfoData::sharedKXUserInfoData() {
    return &SharedInstance<KXUserInfoData>::get();
}

KXUserInfoData::KXUserInfoData() {
    clientID_ = stored(kClientIDKey).toString();
    if (clientID_.isEmpty()) {
        // Not written back: every start has a client id of its own.
        clientID_ = createCUID(QString());
    }
    bootUpSwitch_ = storedBool(kBootUpSwitchKey, false);
    wordInputSwitch_ = storedBool(kWordInputSwitchKey, false);
    sprtPuncSwitch_ = storedBool(kSprtPuncSwitchKey, true);
    magnifyingSwitch_ = storedBool(kMagnifyingSwitchKey, false);
    // With nothing stored this is red, whereas getCaptionWordColor reads the store and falls back
    // to yellow.
    captionWordColor_ = storedColor(kCaptionWordColorKey, Qt::red);
    digitalLaserColor_ = storedColor(kDigitalLaserColorKey, Qt::red);
    largeNum_ = mm_readOr(QString::fromLatin1(kLargeNumKey), 1.5, DefaultsValueKind::Number).toDouble();
    noRemindVersion_ =
        mm_readOr(QString::fromLatin1(kNoRemindVersionKey), QString(), DefaultsValueKind::Text).toString();
    // With nothing stored, the fallback QString() is null; this makes it empty but non-null, so
    // isNull() is false after loading.
    if (noRemindVersion_.isNull()) {
        noRemindVersion_ = QStringLiteral("");
    }
}

KXMouseInfoItem* KXUserInfoData::mouseInfoItem() {
    // The record is created on first access and the unique_ptr is never reset here, so
    // setMouseInfoItem assigns into the same object.
    if (!mouseInfoItem_) {
        mouseInfoItem_ = std::make_unique<KXMouseInfoItem>();
    }
    return mouseInfoItem_.get();
}

void KXUserInfoData::setMouseInfoItem(const KXMouseInfoItem& item) {
    *mouseInfoItem() = item;
}

void KXUserInfoData::setBootUpSwitch(bool value) {
    storeIfChanged(bootUpSwitch_, value, kBootUpSwitchKey, value);
}
void KXUserInfoData::setWordInputSwitch(bool value) {
    storeIfChanged(wordInputSwitch_, value, kWordInputSwitchKey, value);
}
void KXUserInfoData::setSprtPuncSwitch(bool value) {
    storeIfChanged(sprtPuncSwitch_, value, kSprtPuncSwitchKey, value);
}
void KXUserInfoData::setMagnifyingSwitch(bool value) {
    storeIfChanged(magnifyingSwitch_, value, kMagnifyingSwitchKey, value);
}
void KXUserInfoData::setCaptionWordColor(const QColor& color) {
    // The stored form is the text bytes; for example, opaque red is stored as "#ffff0000".
    storeIfChanged(captionWordColor_, color, kCaptionWordColorKey, encodeColor(color));
}
void KXUserInfoData::setDigitalLaserColor(const QColor& color) {
    storeIfChanged(digitalLaserColor_, color, kDigitalLaserColorKey, encodeColor(color));
}
void KXUserInfoData::setLargeNum(double value) {
    storeIfChanged(largeNum_, value, kLargeNumKey, value);
}
void KXUserInfoData::setNoRemindVersion(const QString& text) {
    storeIfChanged(noRemindVersion_, text, kNoRemindVersionKey, text);
}

QColor KXUserInfoData::getCaptionWordColor() const {
    // This reads the store rather than captionWordColor_, so it reflects a set only when
    // storeIfChanged actually wrote.
    return storedColor(kCaptionWordColorKey, Qt::yellow);
}
QColor KXUserInfoData::getDigitalLaserColor() const {
    return storedColor(kDigitalLaserColorKey, Qt::red);
}

QString KXUserInfoData::createCUID(const QString& prefix) const {
    // The prefix and a hyphen go before the UUID; with the empty prefix the constructor passes,
    // the hashed text starts with "-".
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString id = kx_md5(prefix + '-' + uuid);
    KXLog("uuid:%1", id);
    return id;
}

void KXUserInfoData::setMouseDpiArrayWithType(qint64 type) {
    static const QList<QStringList> listsByType{
        {"600dpi", "800dpi", "1000dpi", "1200dpi", "1600dpi"},
        {"1200dpi", "1400dpi", "1600dpi", "1800dpi", "2000dpi", "2400dpi"},
        {"600dpi", "800dpi", "1000dpi", "1300dpi", "1600dpi"},
        {"800dpi", "1000dpi", "1200dpi", "1600dpi"},
        {"800dpi", "1000dpi", "1200dpi", "1600dpi"},
        {"800dpi", "1200dpi", "1600dpi", "2400dpi", "3200dpi", "4000dpi"},
        {"400dpi", "500dpi", "600dpi", "800dpi", "1000dpi", "1200dpi", "1600dpi"},
    };
    // The type is 1-based: type 2 picks the second list, "1200dpi" to "2400dpi". A type of 0, a
    // negative type or a type above 7 returns without touching dpiArray_.
    if (type < 1 || type > listsByType.size()) {
        return;
    }
    dpiArray_ = listsByType.at(type - 1);
}

QStringList KXUserInfoData::getMouseDpiArray() const {
    // This default is the same five steps as the list for type 1.
    if (dpiArray_.isEmpty()) {
        return {"600dpi", "800dpi", "1000dpi", "1200dpi", "1600dpi"};
    }
    return dpiArray_;
}

QByteArray KXUserInfoData::encodeColor(const QColor& color) {
    // HexArgb keeps the alpha channel, so a translucent colour survives the round trip through the
    // store.
    return color.name(QColor::HexArgb).toLatin1();
}

QColor KXUserInfoData::decodeColor(const QByteArray& bytes, const QColor& fallback) {
    // Anything fromString cannot parse, including empty bytes, yields the fallback.
    const QColor color = QColor::fromString(QLatin1StringView(bytes));
    return color.isValid() ? color : fallback;
}

}  // namespace sorvel
