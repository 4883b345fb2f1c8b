/*
 * Implements the test's HID fake. Attached devices live in a hash keyed by id, and a separate list
 * keeps their attach order so that start can replay them in that order. A device must be attached
 * and then opened before input reports reach the program or output reports count as delivered.
 * Removing a device also closes it. Every output report is recorded, whether or not it is
 * delivered.
 */
#include "fakes/FakeHidManager.h"

namespace sorvel::test {

HidDeviceInfo FakeHidManager::device(const QString& id, quint16 vendorId, quint16 productId,
                                     const QString& manufacturer, quint16 usagePage) {
    return HidDeviceInfo{id, vendorId, productId, usagePage, manufacturer};
}

void FakeHidManager::start(Callbacks callbacks) {
    callbacks_ = std::move(callbacks);
    started_ = true;
    // Walks a copy of the order list, so a deviceMatched callback that attaches or removes devices
    // does not disturb the loop. Ids removed during the walk are skipped by the contains check.
    for (const QString& id : QStringList(order_)) {
        if (attached_.contains(id) && callbacks_.deviceMatched) {
            callbacks_.deviceMatched(attached_.value(id));
        }
    }
}

bool FakeHidManager::open(const QString& device) {
    if (!attached_.contains(device) || openFails_.contains(device)) {
        return false;
    }
    open_.insert(device);
    return true;
}

void FakeHidManager::close(const QString& device) {
    open_.remove(device);
}

bool FakeHidManager::sendOutputReport(const QString& device, quint8 reportId, const QByteArray& data) {
    outputs_.push_back(OutputReport{device, reportId, data});
    // The report was recorded above even if this fails. It counts as delivered only when sends are
    // not set to fail and the device is open.
    const bool delivered = !outputFails_ && open_.contains(device);
    if (delivered && outputHandler_) {
        const OutputReport report = outputs_.back();  // the handler may send more reports
        outputHandler_(report);
    }
    return delivered;
}

void FakeHidManager::attach(const HidDeviceInfo& device) {
    attached_.insert(device.id, device);
    // Re-attaching an id replaces its info and moves it to the end of the order.
    order_.removeAll(device.id);
    order_ << device.id;
    if (started_ && callbacks_.deviceMatched) {
        callbacks_.deviceMatched(device);
    }
}

void FakeHidManager::remove(const QString& device) {
    if (!attached_.contains(device)) {
        return;
    }
    // The info is taken out before the callback, so deviceRemoved still receives what the device
    // was.
    const HidDeviceInfo info = attached_.take(device);
    order_.removeAll(device);
    open_.remove(device);
    if (started_ && callbacks_.deviceRemoved) {
        callbacks_.deviceRemoved(info);
    }
}

void FakeHidManager::sendInputReport(const QString& device, const QByteArray& report) {
    if (open_.contains(device) && callbacks_.inputReport) {
        // Input longer than MaxInputReportSize is cut to that many leading bytes.
        callbacks_.inputReport(device, report.left(MaxInputReportSize));
    }
}

}  // namespace sorvel::test
