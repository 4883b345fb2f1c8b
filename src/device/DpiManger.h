#pragma once

#include "platform/SharedInstance.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>

namespace sorvel {

// The DPI steps of the mouse's sensor: the list of step texts that the settings page shows ("1600dpi"), the
// DPI code of each step in the sensor's encoding, and sending a chosen step to the mouse.
//
// The list follows the sensor type of the last device-information reply; the codes follow the mouse record's
// `type` at the moment of the call (the two agree once a reply has been read).
class DpiManger {
  public:
    // A position that names no step of the list.
    static constexpr qsizetype NotFound = -1;

    // How a set-DPI command reaches the mouse. BluetoothService and UsbManager install these when they are
    // created; until then a command has nowhere to go and is dropped.
    using BluetoothSender = std::function<void(const QByteArray& command)>;
    using UsbDpiWriter = std::function<void(int dpiCode)>;

    static DpiManger* sharedDpiManger();

    // Sets the list of a sensor type 1 to 7; any other type leaves the list as it was.
    void setMouseDpiArrayWithType(qint64 type);
    // The list set last, or the type-1 list while none has been set.
    QStringList getMouseDpiArray() const;

    // The position of a step text in the current list, or NotFound.
    qsizetype getIndexWithDpiString(const QString& step) const;
    // The position of a DPI code the mouse reported. A code the sensor's table does not know gives a position
    // past the end of the list (the page shows no step), never a negative one.
    qsizetype getIndexWithDpiNum(int dpiCode) const;
    // The DPI code of a position, or nothing when the sensor's code table has no such position.
    std::optional<int> getDpiNumWithIndex(qsizetype position) const;

    // Sends the step at `position` over Bluetooth when the mouse is on Bluetooth alone (connection mode 2),
    // else through the USB receiver. A position outside the list, or one the code table lacks, sends nothing.
    void setDpiNumByIndex(qsizetype position);

    void setBluetoothSender(BluetoothSender sender) { bluetoothSender_ = std::move(sender); }
    void setUsbDpiWriter(UsbDpiWriter writer) { usbDpiWriter_ = std::move(writer); }

  private:
    friend class SharedInstance<DpiManger>;
    DpiManger() = default;

    QStringList dpiArray_;
    BluetoothSender bluetoothSender_;
    UsbDpiWriter usbDpiWriter_;
};

}  // namespace sorvel
