#pragma once

#include "shell/web/BridgeWebHost.h"

namespace sorvel {

// The plainer twin of the home page view, for a settings page of the maker's host in its own window: the same
// bridge and navigation rules; it only logs finished loads and each message body.
class AppSettingWebView : public BridgeWebHost {
    Q_OBJECT
  public:
    explicit AppSettingWebView(QWidget* parent = nullptr);

  protected:
    void pageLoaded(bool ok) override;
    void messageArrived(const QJsonValue& body) override;
};

}  // namespace sorvel
