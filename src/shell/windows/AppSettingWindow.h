#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace sorvel {

// The settings window: start at login, interface language (a change restarts the program), region, clearing
// the web pages' cache, the version with a check for updates, and exporting this run's log file.
class AppSettingWindow : public QWidget {
    Q_OBJECT
  public:
    explicit AppSettingWindow(QWidget* parent = nullptr);

    void switchAction();
    void selectLanguageAction(int index);
    void selectRegionAction(int index);
    void clearWebCach();
    void checkAction();
    void deriveAction();

    // What clearing the cache empties; the web engine's by default, replaceable in tests.
    void setWebDataClearer(std::function<void()> clearer) { clearWebData_ = std::move(clearer); }

    QCheckBox* switBtn() const { return switBtn_; }
    QComboBox* languagePopBtn() const { return languagePopBtn_; }
    QComboBox* qyPopBtn() const { return qyPopBtn_; }
    QLabel* versionLab() const { return versionLab_; }
    QPushButton* clearBtn() const { return clearBtn_; }
    QPushButton* updateBtn() const { return updateBtn_; }
    QPushButton* deriveLogBtn() const { return deriveLogBtn_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void init_ui();
    void init_data();
    void refreshUI();

    QLabel* titleLab_ = nullptr;
    QLabel* openLab_ = nullptr;
    QCheckBox* switBtn_ = nullptr;
    QLabel* clearLaber_ = nullptr;
    QPushButton* clearBtn_ = nullptr;
    QLabel* languageLab_ = nullptr;
    QComboBox* languagePopBtn_ = nullptr;
    QLabel* qyLab_ = nullptr;
    QComboBox* qyPopBtn_ = nullptr;
    QLabel* appVerLab_ = nullptr;
    QLabel* currLab_ = nullptr;
    QLabel* versionLab_ = nullptr;
    QPushButton* updateBtn_ = nullptr;
    QPushButton* deriveLogBtn_ = nullptr;
    std::function<void()> clearWebData_;
};

}  // namespace sorvel
