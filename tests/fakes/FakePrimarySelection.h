#pragma once

#include "platform/PrimarySelection.h"

namespace sorvel::test {

// A selection that the test sets; each select() counts as a change of hands.
class FakePrimarySelection : public PrimarySelection {
  public:
    void select(const QString& text) {
        content = text;
        ++changes;
    }
    QString text() const override { return content; }
    quint64 changeCount() const override { return changes; }

    QString content;
    quint64 changes = 0;
};

}  // namespace sorvel::test
