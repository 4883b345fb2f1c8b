#pragma once

#include <QString>

#include <functional>

namespace sorvel {

// Asks the store's lookup service for the version of the program's store entry. A newer store version opens
// an alert on the home window that offers to open the store page; otherwise a toast says that the program is
// up to date. The lookup runs in the background with a time-out: the interface never waits for it.
//
// Settings of services.ini: "app_store/lookup_url" (the lookup service's base address), "app_store/app_id"
// and "app_store/store_url" (the store's web address). Without them the check only logs that it cannot run
// (the settings window tells the user instead of starting it).
class CheckVersionHelper {
  public:
    static constexpr const char* kLookupUrlKey = "app_store/lookup_url";
    static constexpr const char* kAppIdKey = "app_store/app_id";
    static constexpr const char* kStoreUrlKey = "app_store/store_url";
    static constexpr qint64 kTimeoutMs = 15000;

    // Runs the check; `completion` is called once it has ended (shown its alert or toast, or given up).
    static void checkAppVersion(std::function<void()> completion = {});
    // True when services.ini has what the check needs (the lookup address and the store id).
    static bool isConfigured();
    // The update alert; "确定" opens the store page.
    static void showAlert();

    // Compares dotted versions number by number ("1.10" is newer than "1.9.1", "1.3" newer than "1.2.10");
    // a missing part counts as 0 and a part's value is its leading decimal number. Negative, 0 or positive
    // as `a` is older than, equal to or newer than `b`.
    static int compareVersions(const QString& a, const QString& b);
};

}  // namespace sorvel
