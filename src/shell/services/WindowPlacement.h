#pragma once

class QWidget;
class QString;

namespace sorvel {

// Moves a secondary window so that its centre is the home window's centre (when the home window is shown).
void centreOnHomeWindow(QWidget* window);

// A one-button informational message as a sheet on `parent` ("知道了" closes it).
void showWindowMessage(QWidget* parent, const QString& message, const QString& informativeText);

}  // namespace sorvel
