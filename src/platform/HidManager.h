#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace sorvel {

// One HID interface of the system (one hidraw node on Linux) with the properties the program reads.
struct HidDeviceInfo {
    QString id;  // names the device in every later call; unique while it is attached
    quint16 vendorId = 0;
    quint16 productId = 0;
    quint16 primaryUsagePage = 0;  // usage page of its first top-level collection
    QString manufacturer;          // empty when the device has none
};

// Watches every HID device of the system. Callbacks run on the main thread.
class HidManager {
  public:
    struct Callbacks {
        std::function<void(const HidDeviceInfo&)> deviceMatched;  // present at start, or attached later
        std::function<void(const HidDeviceInfo&)> deviceRemoved;
        std::function<void(const QString& device, const QByteArray& report)> inputReport;
    };

    static constexpr int MaxInputReportSize = 64;

    virtual ~HidManager() = default;

    // Reports every device present now through deviceMatched, then arrivals and removals as they happen.
    virtual void start(Callbacks callbacks) = 0;
    // Opens the device without taking it from the system and starts delivering its input reports (up to 64
    // bytes each, the report id first when the device numbers its reports). False when it cannot be opened.
    virtual bool open(const QString& device) = 0;
    virtual void close(const QString& device) = 0;
    // Sends one output report: `reportId`, then `data`. False when the system refused it.
    virtual bool sendOutputReport(const QString& device, quint8 reportId, const QByteArray& data) = 0;
};

}  // namespace sorvel
