#pragma once

#include <QString>
#include <QtGlobal>

namespace sorvel {

// The text that the user last selected in any program (the desktop's PRIMARY selection), read without copying
// anything and without touching the clipboard.
class PrimarySelection {
  public:
    virtual ~PrimarySelection() = default;

    // The selection's plain text; empty when nothing is selected or the selection has no text.
    virtual QString text() const = 0;
    // How many times the selection has changed hands since the program started; tells a fresh selection from
    // an old one.
    virtual quint64 changeCount() const = 0;
};

}  // namespace sorvel
