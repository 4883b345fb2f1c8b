#pragma once

class QWidget;

namespace sorvel {

// Makes a top-level widget a floating window that never takes the keyboard focus and never becomes the active
// window: on X11 an activated window takes the focus from the user's application, and the paste that follows
// a dictation must land there. Frameless, above other windows, outside the window manager's focus handling.
void makeNonActivatingWindow(QWidget* window);

}  // namespace sorvel
