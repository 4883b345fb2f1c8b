#pragma once

#include <QVariantMap>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace sorvel {

// Feedback to the maker's back end: a contact name, a phone number and the text, with the mouse's identity,
// this computer's hardware address, the program's version and, when the user leaves the switch on, this run's
// log file.
class FeedBackWindow : public QWidget {
    Q_OBJECT
  public:
    explicit FeedBackWindow(QWidget* parent = nullptr);

    void sureAction();
    void cancelAction();
    // The eleven form fields of the feedback request.
    QVariantMap feedbackParameters() const;

    QLineEdit* nameField() const { return nameField_; }
    QLineEdit* phoneField() const { return phoneField_; }
    QPlainTextEdit* contentLab() const { return contentLab_; }
    QCheckBox* switBtn() const { return switBtn_; }
    QLabel* snLab() const { return snLab_; }
    QPushButton* sureBtn() const { return sureBtn_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void setUiStates();
    void setUILanage();

    QLabel* titleLab_ = nullptr;
    QLabel* lxLabla_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QLabel* lxpLab_ = nullptr;
    QLineEdit* phoneField_ = nullptr;
    QLabel* subLab_ = nullptr;
    QPlainTextEdit* contentLab_ = nullptr;
    QLabel* runLab_ = nullptr;
    QCheckBox* switBtn_ = nullptr;
    QLabel* bsLab_ = nullptr;
    QLabel* snLab_ = nullptr;
    QPushButton* sureBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
};

}  // namespace sorvel
