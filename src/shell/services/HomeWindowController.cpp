/*
 * Creates the home window without a parent, titled and sized 960 by 640; the controller owns it.
 */
#include "shell/services/HomeWindowController.h"

namespace sorvel {

HomeWindowController::HomeWindowController() : window_(std::make_unique<QWidget>()) {
    window_->setWindowTitle("Sorvel");
    window_->resize(960, 640);
}

HomeWindowController::~HomeWindowController() = default;

}  // namespace sorvel
