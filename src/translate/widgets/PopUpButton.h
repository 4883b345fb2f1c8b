#pragma once

#include <QPushButton>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QMenu;

namespace sorvel {

// A drop-down button: the chosen title and a small arrow, centred; a press opens a menu of `titles` under the
// button and a choice is reported with its index and title.
class PopUpButton : public QPushButton {
  public:
    explicit PopUpButton(QWidget* parent = nullptr);
    ~PopUpButton() override;

    const QStringList& titles() const { return titles_; }
    void setTitles(const QStringList& titles) { titles_ = titles; }
    QLabel* textField() const { return textField_; }
    QLabel* imageView() const { return imageView_; }
    // The menu while it is built or shown; none after a choice.
    QMenu* customMenu() const { return customMenu_; }
    void setMenuItemSeletedBlock(std::function<void(int index, const QString& title)> block) {
        menuItemSeletedBlock_ = std::move(block);
    }

    // Builds the menu from `titles`: one item per title, tagged with its index.
    void setupMenu();
    // What choosing an item does: show its title, report it, drop the menu.
    void clickItem(QAction* item);
    // Replaces the titles; a menu that is held is built again.
    void updateMenuWithTitleArray(const QStringList& titles);
    // Shows the title at `index`; an index outside the titles is ignored.
    void updateWithIndex(int index);
    // Shows `title`, which need not be one of the titles; it stays through every resize.
    void setTitle(const QString& title);
    const QString& title() const { return shownTitle_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void press();
    void elideTitle();

    QStringList titles_;
    QString shownTitle_;
    QLabel* textField_ = nullptr;
    QLabel* imageView_ = nullptr;
    QMenu* customMenu_ = nullptr;
    std::function<void(int, const QString&)> menuItemSeletedBlock_;
};

}  // namespace sorvel
