#pragma once

#include <QString>
#include <QtGlobal>

namespace sorvel {

// State of the connected mouse. The identifiers, sensor type, receiver class, DPI, lighting and battery
// values are kept in the user defaults, so that the last mouse's values are known at the next start before
// any mouse has reported; the other fields live in memory only and start empty at every run.
class KXMouseInfoItem {
  public:
    static constexpr const char* kVidKey = "KX_Varnel_Vid_Key";
    static constexpr const char* kPidKey = "KX_Varnel_Pid_Key";
    static constexpr const char* kTypeKey = "KX_Varnel_Type_Key";
    static constexpr const char* kDevieTypeKey = "KX_Varnel_DevieType_Key";
    static constexpr const char* kDpiKey = "KX_Varnel_Dpi_Key";
    static constexpr const char* kLedKey = "KX_Varnel_Led_Key";
    static constexpr const char* kPowerKey = "KX_Varnel_Power_Key";

    bool mousePowerOFF() const { return mousePowerOFF_; }
    void setMousePowerOFF(bool value) { mousePowerOFF_ = value; }

    // Always the stored values (0 when nothing is stored).
    quint16 vid() const;
    void setVid(quint16 value);
    quint16 pid() const;
    void setPid(quint16 value);
    qint64 led() const;
    void setLed(qint64 value);
    double power() const;
    void setPower(double value);

    // The value in memory when above 0, else the stored one; `type` is 2 when nothing is known.
    qint64 type() const;
    // Writes only when the type differs from the one in memory.
    void setType(qint64 value);
    qint64 devieType() const;
    void setDevieType(qint64 value);
    // The receiver class of a USB receiver whose reports carry the mouse's audio.
    static constexpr qint64 kRawDataReceiverType = 6;
    bool hasRawDataReceiver() const { return devieType() == kRawDataReceiverType; }
    qint64 dpi() const;
    void setDpi(qint64 value);

    // The links the mouse is connected over.
    static constexpr qint64 kConnectedNone = 0;
    static constexpr qint64 kConnectedOverReceiver = 1;
    static constexpr qint64 kConnectedOverBluetooth = 2;
    static constexpr qint64 kConnectedOverBoth = 3;
    qint64 deviceConnectionMode() const { return deviceConnectionMode_; }
    void setDeviceConnectionMode(qint64 value) { deviceConnectionMode_ = value; }
    bool connectedOverBluetoothOnly() const { return deviceConnectionMode_ == kConnectedOverBluetooth; }
    // A null text at start, "" after the mouse went away: either means no serial number is known.
    QString sn() const { return sn_; }
    void setSn(const QString& value) { sn_ = value; }
    QString productURL() const { return productURL_; }
    void setProductURL(const QString& value) { productURL_ = value; }
    qint64 deviceNum() const { return deviceNum_; }
    void setDeviceNum(qint64 value) { deviceNum_ = value; }
    QString softwareVersion() const { return softwareVersion_; }
    void setSoftwareVersion(const QString& value) { softwareVersion_ = value; }
    quint64 dualModeDeviceType() const { return dualModeDeviceType_; }
    void setDualModeDeviceType(quint64 value) { dualModeDeviceType_ = value; }

  private:
    bool mousePowerOFF_ = false;
    qint64 type_ = 0;
    qint64 devieType_ = 0;
    qint64 dpi_ = 0;
    qint64 deviceConnectionMode_ = 0;
    QString sn_;
    QString productURL_;
    qint64 deviceNum_ = 0;
    QString softwareVersion_;
    quint64 dualModeDeviceType_ = 0;
};

}  // namespace sorvel
