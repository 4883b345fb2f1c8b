#pragma once

#include "platform/HidManager.h"

#include <QHash>
#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

struct hid_device_;
struct udev;
struct udev_monitor;
class QSocketNotifier;

namespace sorvel {

// HID devices through hidapi's hidraw backend: enumeration with the properties the program reads, opening,
// input reports read on one thread per open device and handed to the main thread, output reports. Arrivals
// and removals come from a libudev monitor of the "hidraw" subsystem, watched on the main thread; on each
// event the device list is enumerated again and compared with the last one.
class HidapiManager : public QObject, public HidManager {
    Q_OBJECT
  public:
    HidapiManager();
    ~HidapiManager() override;

    void start(Callbacks callbacks) override;
    bool open(const QString& device) override;
    void close(const QString& device) override;
    bool sendOutputReport(const QString& device, quint8 reportId, const QByteArray& data) override;

    // Every HID interface present now, one entry per hidraw node.
    static QList<HidDeviceInfo> enumerate();

  private:
    struct OpenDevice;
    void startMonitor();
    void rescan();

    Callbacks callbacks_;
    QHash<QString, HidDeviceInfo> present_;
    QHash<QString, std::shared_ptr<OpenDevice>> open_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace sorvel
