/*
 * Tracks HID devices by hidraw path. start stores the callbacks, sets up the udev monitor and runs
 * a first rescan. Each monitor event triggers another rescan, which compares the new enumeration
 * with present_ and reports removals, then arrivals. open adds an OpenDevice to open_, whose
 * reader thread posts each input report to the main thread. Dropping that entry from open_
 * (through close, a removal or destruction) stops the thread, joins it and closes the handle.
 */
#include "platform/linux/HidapiManager.h"

#include "platform/Log.h"
#include "platform/MainThread.h"

#include <hidapi/hidapi.h>
#include <libudev.h>

#include <QPointer>
#include <QSocketNotifier>

#include <utility>
#include <vector>

namespace sorvel {
namespace {
// How long each read waits before the reader checks stop again, so closing a device waits roughly
// this long at most for its thread.
constexpr int kReadTimeoutMs = 100;

QString fromWide(const wchar_t* text) {
    return text ? QString::fromWCharArray(text) : QString();
}
}  // namespace

// An opened device with the thread that reads its input reports. The thread stops when asked, or when the
// device fails (it was unplugged); the removal itself is reported by the udev monitor.
struct HidapiManager::OpenDevice {
    hid_device_* handle = nullptr;
    std::atomic<bool> stop{false};
    std::thread reader;

    ~OpenDevice() {
        // stop is raised and the thread joined before hid_close, so the reader is never inside
        // hid_read_timeout on a closed handle.
        stop = true;
        if (reader.joinable()) {
            reader.join();
        }
        hid_close(handle);
    }
};

HidapiManager::HidapiManager() {
    hid_init();
}

HidapiManager::~HidapiManager() {
    // Open devices are closed and their threads joined before hid_exit below. The notifier is
    // deleted before the monitor whose descriptor it watches.
    open_.clear();
    delete notifier_;
    if (monitor_) {
        udev_monitor_unref(monitor_);
    }
    if (udev_) {
        udev_unref(udev_);
    }
    hid_exit();
}

QList<HidDeviceInfo> HidapiManager::enumerate() {
    QList<HidDeviceInfo> devices;
    QHash<QString, bool> seen;
    // Vendor and product 0 ask hidapi for every device.
    hid_device_info* list = hid_enumerate(0, 0);
    // hidapi lists a node once per top-level collection; the first one gives its primary usage page.
    for (hid_device_info* entry = list; entry; entry = entry->next) {
        const QString path = QString::fromLocal8Bit(entry->path);
        if (seen.contains(path)) {
            continue;
        }
        seen.insert(path, true);
        devices.append(HidDeviceInfo{path, entry->vendor_id, entry->product_id, entry->usage_page,
                                     fromWide(entry->manufacturer_string)});
    }
    hid_free_enumeration(list);
    return devices;
}

void HidapiManager::start(Callbacks callbacks) {
    callbacks_ = std::move(callbacks);
    startMonitor();
    rescan();
}

void HidapiManager::startMonitor() {
    udev_ = udev_new();
    monitor_ = udev_ ? udev_monitor_new_from_netlink(udev_, "udev") : nullptr;
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        KXLog(
            "USB: cannot watch for receivers being plugged in (no udev monitor); only those present at start "
            "are seen");
        return;
    }
    // The notifier is parented to this manager and watches the monitor's descriptor through the
    // event loop.
    notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        // All queued events are drained and released without being read, since one rescan covers
        // every change.
        while (udev_device* event = udev_monitor_receive_device(monitor_)) {
            udev_device_unref(event);
        }
        rescan();
    });
}

void HidapiManager::rescan() {
    const QList<HidDeviceInfo> listed = enumerate();
    QHash<QString, HidDeviceInfo> now;
    for (const HidDeviceInfo& device : listed) {
        now.insert(device.id, device);
    }
    // Example: with before {A, B} and now {B, C}, A is closed and reported removed, then C is
    // reported matched, and B gets no call. A removed device leaves open_ before its callback
    // runs.
    const QHash<QString, HidDeviceInfo> before = std::exchange(present_, now);
    for (const HidDeviceInfo& gone : before) {
        if (!now.contains(gone.id)) {
            open_.remove(gone.id);
            if (callbacks_.deviceRemoved) {
                callbacks_.deviceRemoved(gone);
            }
        }
    }
    for (const HidDeviceInfo& device : listed) {
        if (!before.contains(device.id) && callbacks_.deviceMatched) {
            callbacks_.deviceMatched(device);
        }
    }
}

bool HidapiManager::open(const QString& device) {
    // Opening an already open path returns true without a second handle or thread.
    if (open_.contains(device)) {
        return true;
    }
    hid_device_* handle = hid_open_path(device.toLocal8Bit().constData());
    if (!handle) {
        return false;
    }
    auto opened = std::make_shared<OpenDevice>();
    opened->handle = handle;
    QPointer<HidapiManager> self(this);
    // The thread gets the raw pointer, so open_ stays the only owner. The OpenDevice destructor
    // joins the thread before the object is freed.
    OpenDevice* raw = opened.get();
    opened->reader = std::thread([raw, self, device] {
        std::vector<unsigned char> buffer(MaxInputReportSize);
        while (!raw->stop) {
            const int length = hid_read_timeout(raw->handle, buffer.data(), buffer.size(), kReadTimeoutMs);
            // hidapi returns -1 on error and 0 when the timeout passes with no report.
            if (length < 0) {
                return;  // the device went away; the udev monitor reports its removal
            }
            if (length == 0) {
                continue;
            }
            const QByteArray report(reinterpret_cast<const char*>(buffer.data()), length);
            // Delivered only if the manager still exists and the device is still open, so reports
            // read just before a close are dropped.
            runOnMainThread([self, device, report] {
                if (self && self->open_.contains(device) && self->callbacks_.inputReport) {
                    self->callbacks_.inputReport(device, report);
                }
            });
        }
    });
    open_.insert(device, std::move(opened));
    return true;
}

void HidapiManager::close(const QString& device) {
    open_.remove(device);
}

bool HidapiManager::sendOutputReport(const QString& device, quint8 reportId, const QByteArray& data) {
    const auto opened = open_.value(device);
    if (!opened) {
        return false;
    }
    // hidapi takes the report id as the first byte.
    std::vector<unsigned char> report;
    // Example: report id 2 with three data bytes makes a four-byte write, 02 followed by the data.
    // A -1 from hid_write becomes false.
    report.reserve(static_cast<size_t>(data.size()) + 1);
    report.push_back(reportId);
    report.insert(report.end(), data.cbegin(), data.cend());
    return hid_write(opened->handle, report.data(), report.size()) >= 0;
}

}  // namespace sorvel
