#pragma once

#include "device/firmware/OTAManagerTestDelegate.h"

#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;

namespace sorvel {

// The firmware update window: the mouse's firmware version and the one on offer, the offered file fetched
// into the Documents folder, and the update over Bluetooth with its progress. The shell creates it once and
// opens it with the result of the firmware check (refreshDatas).
class AppUpdateWindowController : public QWidget, public OTAManagerTestDelegate {
    Q_OBJECT
  public:
    explicit AppUpdateWindowController(QWidget* parent = nullptr);
    ~AppUpdateWindowController() override;

    // The firmware-check result: "url" of the file and "version" on offer; an empty result offers nothing.
    void refreshDatas(const QVariantMap& result);
    // The update button: starts the update when the fetched file is there and can be flashed.
    void updateAction();
    // The cancel button: hides the window; a running update goes on.
    void cancelAction();

    QString url() const { return url_; }
    QString filePath() const { return filePath_; }
    QLabel* nowNumLab() const { return nowNumLab_; }
    QLabel* currentNumLab() const { return currentNumLab_; }
    QLabel* progressLab() const { return progressLab_; }
    QProgressBar* progressV() const { return progressV_; }
    QPushButton* sureBtn() const { return sureBtn_; }
    QPushButton* cancelBtn() const { return cancelBtn_; }
    bool isFetching() const { return fetching_ > 0; }

    // OTAManagerTestDelegate
    void onOTAUpdateStart(OTAManagerTest* manager) override;
    void onOTAUpdateStatusDidChange(OTAManagerTest* manager, float progress) override;
    void onOTAUpdateStatusCompletion(OTAManagerTest* manager) override;
    void onOTAUpdateStatusFailure(OTAManagerTest* manager, const OTAError& error) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void init_ui();
    void saveFile();

    QLabel* titleLab_ = nullptr;
    QLabel* nowNumLab_ = nullptr;
    QLabel* currentNumLab_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
    QPushButton* sureBtn_ = nullptr;
    QProgressBar* progressV_ = nullptr;
    QLabel* progressLab_ = nullptr;
    QString url_;
    QString filePath_;
    int fetching_ = 0;
    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace sorvel
