#pragma once

#include "platform/NotificationCenter.h"
#include "shell/startup/SingleInstance.h"
#include "shell/tray/StatusItem.h"

#include <QString>

#include <functional>
#include <memory>

namespace sorvel {

// The program's start, in its fixed order on the main thread (applicationDidFinishLaunching):
//  1. this run's log file (opened by openRunLog before anything else logs, recorded here);  2. the device
//  configuration files;  3. the home window, shown;
//  4. the start-up language requests;  5. the tray item;  6. the global keys and permission checks;
//  7. the start-at-login entry;  8. the version check;  9. "OpenAppNotification" brings the home window
//  forward;  10. crash reporting.
// The device links start only after both grouped language requests have ended, always after the sequence
// has returned.
class LaunchSequence {
  public:
    // `startLinks` starts the Bluetooth and USB links (tests count it instead).
    explicit LaunchSequence(std::function<void()> startLinks = startDeviceLinks);
    ~LaunchSequence();

    // Before anything else: false when another Sorvel of this user runs (it was asked to show its window),
    // and this process should end.
    bool claimSingleInstance();
    // Opens this run's log file and returns its path; right after the claim, so that every later line of the
    // run is in it. Needs no other service. applicationDidFinishLaunching opens it when this was not called.
    QString openRunLog();
    void applicationDidFinishLaunching();

    static void startDeviceLinks();
    // The version check's place in the sequence; it arrives with its own issue and must never hold the
    // interface.
    void checkUpdate();
    // The crash-report client's place in the sequence (step 10).
    void startCrashReporting();

    // Asks the back end for this client's network address (KXUserInfoData::netIPAddress; "中国" when the
    // request fails). Nothing in the launch calls it.
    static void getSystemIpFromSercvice();

    StatusItem* statusItem() const { return statusItem_.get(); }

  private:
    std::function<void()> startLinks_;
    SingleInstance instance_;
    QString logPath_;
    std::unique_ptr<StatusItem> statusItem_;
    NotificationCenter::Token openAppObserver_ = 0;
};

}  // namespace sorvel
