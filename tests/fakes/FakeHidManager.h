#pragma once

#include "platform/HidManager.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <vector>

namespace sorvel::test {

// HID devices that a test attaches, removes and lets send input reports. Everything is delivered at once,
// inside the test's call, as the main run loop would deliver it.
class FakeHidManager : public HidManager {
  public:
    struct OutputReport {
        QString device;
        quint8 reportId = 0;
        QByteArray data;
    };

    void start(Callbacks callbacks) override;
    bool open(const QString& device) override;
    void close(const QString& device) override;
    bool sendOutputReport(const QString& device, quint8 reportId, const QByteArray& data) override;

    // Attaches a device (reported at start when attached before it).
    void attach(const HidDeviceInfo& device);
    void remove(const QString& device);
    // The device sends an input report; it arrives only when the device is open, as with a real one.
    void sendInputReport(const QString& device, const QByteArray& report);

    void setOpenFails(const QString& device) { openFails_.insert(device); }
    // Called with every output report the program sends, after it is recorded (a device that acts on it).
    void setOutputReportHandler(std::function<void(const OutputReport&)> handler) {
        outputHandler_ = std::move(handler);
    }
    void setOutputFails(bool fails) { outputFails_ = fails; }

    bool started() const { return started_; }
    bool isOpen(const QString& device) const { return open_.contains(device); }
    const std::vector<OutputReport>& outputReports() const { return outputs_; }
    void clearOutputReports() { outputs_.clear(); }

    static HidDeviceInfo device(const QString& id, quint16 vendorId, quint16 productId,
                                const QString& manufacturer = {}, quint16 usagePage = 0xFF00);

  private:
    Callbacks callbacks_;
    bool started_ = false;
    QHash<QString, HidDeviceInfo> attached_;
    QStringList order_;
    QSet<QString> open_;
    QSet<QString> openFails_;
    bool outputFails_ = false;
    std::vector<OutputReport> outputs_;
    std::function<void(const OutputReport&)> outputHandler_;
};

}  // namespace sorvel::test
