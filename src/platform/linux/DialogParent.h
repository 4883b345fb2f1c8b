#pragma once

class QWidget;

namespace sorvel {

// The window that the program's dialogs attach to: the first shown top-level window, or none.
QWidget* firstShownWindow();

}  // namespace sorvel
