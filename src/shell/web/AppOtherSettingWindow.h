#pragma once

#include <QString>
#include <QWidget>

namespace sorvel {

class AppSettingWebView;

// A window that shows one settings page of the maker's host ("/SorvelH5/#<route>"), centred on the home
// window.
class AppOtherSettingWindow : public QWidget {
    Q_OBJECT
  public:
    explicit AppOtherSettingWindow(QWidget* parent = nullptr);

    QString webUrl() const { return webUrl_; }
    void setWebUrl(const QString& route);
    AppSettingWebView* settingView() const { return settingView_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void initWebView();

    QString webUrl_;
    AppSettingWebView* settingView_ = nullptr;
};

}  // namespace sorvel
