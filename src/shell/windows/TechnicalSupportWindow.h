#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace sorvel {

// The maker's support contact: a heading, a short text and the support picture of the mouse's model, chosen
// once when the window is built. Its upload-log button stays hidden.
class TechnicalSupportWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TechnicalSupportWindow(QWidget* parent = nullptr);

    void upLogAction();

    QLabel* wxImageView() const { return wxImageView_; }
    QLabel* contentLab() const { return contentLab_; }
    QPushButton* upBtn() const { return upBtn_; }
    // The picture's resource name ("<model>_service.png").
    QString imageName() const { return imageName_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void init_ui();
    void setUILanage();

    QLabel* titlelab_ = nullptr;
    QLabel* contentLab_ = nullptr;
    QLabel* wxImageView_ = nullptr;
    QPushButton* upBtn_ = nullptr;
    QString imageName_;
};

}  // namespace sorvel
