#pragma once

#include <QWidget>

namespace sorvel {

// Told which button of the capture's button bar was pressed.
class ScreenshotOperaViewDelagate {
  public:
    virtual ~ScreenshotOperaViewDelagate() = default;
    virtual void operaSelectTag(int tag) = 0;
};

// The white strip of four 40 x 40 image buttons under a finished selection: recognise (200), save (201),
// cancel (202) and copy (203), left to right. It only reports the pressed button's tag; the owner decides
// what happens.
class ScreenshotOperaView : public QWidget {
  public:
    static constexpr int kRecogniseTag = 200;
    static constexpr int kSaveTag = 201;
    static constexpr int kCancelTag = 202;
    static constexpr int kCopyTag = 203;

    explicit ScreenshotOperaView(const QRect& frame, QWidget* parent = nullptr);

    ScreenshotOperaViewDelagate* delegate() const { return delegate_; }
    void setDelegate(ScreenshotOperaViewDelagate* delegate) { delegate_ = delegate; }

    // The button with this tag (for tests and screenshots); null for an unknown tag.
    QWidget* buttonWithTag(int tag) const;

  private:
    void createSubviews();
    void buttonClicked(int tag);

    ScreenshotOperaViewDelagate* delegate_ = nullptr;
};

}  // namespace sorvel
