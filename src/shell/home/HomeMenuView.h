#pragma once

#include <QWidget>

class QPushButton;

namespace sorvel {

class HomeMenuViewDelegate;

// The home window's drop-down menu: software settings, technical support and feedback. Partner models of
// Zephrin have no technical support entry. It is as wide as its longest entry in the interface language.
class HomeMenuView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kSettingCode = 100;
    static constexpr int kSupportCode = 101;
    static constexpr int kFeedbackCode = 102;
    static constexpr int kMinimumWidth = 100;
    static constexpr int kHeight = 132;  // three entries of 44

    explicit HomeMenuView(QWidget* parent = nullptr);

    HomeMenuViewDelegate* delegate = nullptr;  // not owned

    QPushButton* settingBtn() const { return settingBtn_; }
    QPushButton* supportBtn() const { return supportBtn_; }
    QPushButton* feedbackBtn() const { return feedbackBtn_; }
    // The space above the entries after the settings entry: 44 with the support entry, 0 without it.
    int topTraint() const;

    void setUILanage();
    void btnAction(QObject* sender);

  private:
    QPushButton* settingBtn_;
    QPushButton* supportBtn_;
    QPushButton* feedbackBtn_;
};

}  // namespace sorvel
