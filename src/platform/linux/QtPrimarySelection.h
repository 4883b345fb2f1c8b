#pragma once

#include "platform/PrimarySelection.h"

#include <QObject>

namespace sorvel {

// The X11 PRIMARY selection through QClipboard's selection mode; changes are counted as the X server
// announces them.
class QtPrimarySelection : public QObject, public PrimarySelection {
  public:
    QtPrimarySelection();

    QString text() const override;
    quint64 changeCount() const override { return changeCount_; }

  private:
    quint64 changeCount_ = 0;
};

}  // namespace sorvel
