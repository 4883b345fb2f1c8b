#pragma once

class QAbstractButton;
class QAbstractScrollArea;
class QTextEdit;

namespace sorvel {

// True only when the button is fully checked (a partly checked box is not on).
bool mm_isOn(const QAbstractButton* button);
void setMm_isOn(QAbstractButton* button, bool on);

// The text view of a scroll view: the scroll area itself when it is a text edit, else the first text edit
// among the children of its viewport. When there is none, a new empty text edit that is in no widget tree; it
// is deleted together with the scroll area.
QTextEdit* getTextView(QAbstractScrollArea* scrollView);

}  // namespace sorvel
