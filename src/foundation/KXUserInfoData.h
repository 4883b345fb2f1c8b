#pragma once

#include "foundation/KXMouseInfoItem.h"
#include "platform/SharedInstance.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>

namespace sorvel {

// The shared application state: the connected mouse's record, the path of this run's log file, a per-run
// client id and a few persisted preferences. Created on first use; the preferences are loaded once, at
// creation.
class KXUserInfoData {
  public:
    static constexpr const char* kBootUpSwitchKey = "bootUpSwitchKey";
    static constexpr const char* kWordInputSwitchKey = "wordInputSwitchKey";
    static constexpr const char* kSprtPuncSwitchKey = "sprtPuncSwitchKey";
    static constexpr const char* kMagnifyingSwitchKey = "MagnifyingSwitchKey";
    static constexpr const char* kCaptionWordColorKey = "captionWordColorKey";
    static constexpr const char* kDigitalLaserColorKey = "digitalLaserColorKey";
    static constexpr const char* kLargeNumKey = "largeNumKey";
    static constexpr const char* kClientIDKey = "clientIDKey";
    static constexpr const char* kNoRemindVersionKey = "NoRemindVersionKey";

    static KXUserInfoData* sharedKXUserInfoData();

    // Created on the first call and never replaced, so callers may keep the pointer.
    KXMouseInfoItem* mouseInfoItem();
    // Copies the given record's fields into the one record.
    void setMouseInfoItem(const KXMouseInfoItem& item);

    QString logFilepath() const { return logFilepath_; }
    void setLogFilepath(const QString& path) { logFilepath_ = path; }
    QString netIPAddress() const { return netIPAddress_; }
    void setNetIPAddress(const QString& text) { netIPAddress_ = text; }
    QString clientID() const { return clientID_; }

    // Persisted preferences; each setter writes only when the value changes.
    bool bootUpSwitch() const { return bootUpSwitch_; }
    void setBootUpSwitch(bool value);
    bool wordInputSwitch() const { return wordInputSwitch_; }
    void setWordInputSwitch(bool value);
    bool sprtPuncSwitch() const { return sprtPuncSwitch_; }
    void setSprtPuncSwitch(bool value);
    bool MagnifyingSwitch() const { return magnifyingSwitch_; }
    void setMagnifyingSwitch(bool value);
    QColor captionWordColor() const { return captionWordColor_; }
    void setCaptionWordColor(const QColor& color);
    QColor digitalLaserColor() const { return digitalLaserColor_; }
    void setDigitalLaserColor(const QColor& color);
    double largeNum() const { return largeNum_; }
    void setLargeNum(double value);
    QString NoRemindVersion() const { return noRemindVersion_; }
    void setNoRemindVersion(const QString& text);

    // Read the stored colour on every call: yellow and red when none is stored.
    QColor getCaptionWordColor() const;
    QColor getDigitalLaserColor() const;

    quint64 pasteboardCount() const { return pasteboardCount_; }
    void setPasteboardCount(quint64 value) { pasteboardCount_ = value; }
    QString pasteboardStr() const { return pasteboardStr_; }
    void setPasteboardStr(const QString& text) { pasteboardStr_ = text; }

    // MD5 (32 lower-case hex digits) of the prefix, a hyphen and a new upper-case UUID.
    QString createCUID(const QString& prefix) const;

    // The DPI step texts of a sensor type 1 to 7; other types leave the list unchanged.
    void setMouseDpiArrayWithType(qint64 type);
    // The list set last, or the five steps of 600 to 1600 dpi while none has been set.
    QStringList getMouseDpiArray() const;

    // Colours are stored as the bytes of their "#AARRGGBB" text; exposed for tests.
    static QByteArray encodeColor(const QColor& color);
    static QColor decodeColor(const QByteArray& bytes, const QColor& fallback);

  private:
    friend class SharedInstance<KXUserInfoData>;
    KXUserInfoData();

    std::unique_ptr<KXMouseInfoItem> mouseInfoItem_;
    bool bootUpSwitch_ = false;
    bool wordInputSwitch_ = false;
    bool sprtPuncSwitch_ = true;
    bool magnifyingSwitch_ = false;
    QColor captionWordColor_;
    QColor digitalLaserColor_;
    quint64 pasteboardCount_ = 0;
    double largeNum_ = 1.5;
    QString pasteboardStr_;
    QString logFilepath_;
    QString clientID_;
    QString netIPAddress_;
    QString noRemindVersion_;
    QStringList dpiArray_;
};

}  // namespace sorvel
