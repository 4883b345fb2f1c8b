#pragma once

#include "platform/Clipboard.h"

namespace sorvel {

// The desktop's CLIPBOARD selection through QClipboard; our process owns it after a write, as long as it
// runs.
class QtClipboard : public Clipboard {
  public:
    void clear() override;
    bool setText(const QString& text) override;
    QString text() const override;
    bool setImage(const QImage& image) override;
    QImage image() const override;
};

}  // namespace sorvel
