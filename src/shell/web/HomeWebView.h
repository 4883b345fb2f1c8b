#pragma once

#include "shell/web/BridgeWebHost.h"

namespace sorvel {

// The home window's page view: the maker's device or no-device page with the script bridge. One instance in
// the process. After every finished load it tells the page its language ("setLang") and, for model 272, hides
// the page's DPI entry ("hiddenDpi"). Page alerts are logged, never shown. When no web host is configured, or
// a page cannot be loaded, it shows a local page that says so.
class HomeWebView : public BridgeWebHost {
    Q_OBJECT
  public:
    static constexpr const char* kDevicePath = "/SorvelH5/#/device";
    static constexpr const char* kNoDevicePath = "/SorvelCommon/#/noDevice";

    static HomeWebView* sharedHomeWebView();

    // Loads a page of the maker's host ("/SorvelH5/#/device"), or the local page when no host is configured.
    void loadPath(const QString& path);
    // Whether the local page is shown instead of the maker's.
    bool showsLocalPage() const { return showsLocalPage_; }
    // Tells the page the language of the program's web pages ("setLang").
    void sendLanguage();

  protected:
    void pageLoaded(bool ok) override;

  private:
    HomeWebView();
    void showLocalPage(bool loadFailed);

    bool showsLocalPage_ = false;
    QString failedHost_;
};

}  // namespace sorvel
