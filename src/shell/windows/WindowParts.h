#pragma once

#include <QVariantMap>

class QLabel;
class QString;
class QWidget;

namespace sorvel {

// The parts the secondary windows share: the heading (18 px, bold) and the white panels on the grey
// background, which take their colour from the window's style sheet by object name.
QLabel* makeWindowTitle(QWidget* window);
QWidget* makeWindowPanel(QWidget* parent, const QString& objectName);
// Sends a feedback report (with this run's log file when `attachLog`) and tells the outcome in a message
// sheet on `window`, if the window is still open when the answer comes. A reply whose "resp_code" is not "0"
// is the back end's refusal: a failure, with its "resp_msg" logged.
void sendFeedbackReportingOn(QWidget* window, const QVariantMap& parameters, bool attachLog);

}  // namespace sorvel
