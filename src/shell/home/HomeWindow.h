#pragma once

class QWidget;

namespace sorvel {

class HomeViewController;

// Turns the plain home window into the program's main window: 0.8 x 0.7 of the main screen, centred, with its
// own title bar and buttons (no system frame), filled by the home view controller.
HomeViewController* fillHomeWindow(QWidget* window);

// Gives the home window its default size, 0.8 x 0.7 of the main screen, centred on it.
void placeHomeWindowAtDefault(QWidget* window);

// The home view controller of the application delegate's home window, once it has been filled.
HomeViewController* homeVc();

}  // namespace sorvel
