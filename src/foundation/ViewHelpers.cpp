/*
 * Helpers that work on base widget pointers: a check state that reads a QCheckBox through its
 * tristate checkState, and a lookup of the text edit behind a scroll area.
 */
#include "foundation/ViewHelpers.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QPointer>
#include <QTextEdit>

namespace sorvel {

bool mm_isOn(const QAbstractButton* button) {
    if (const auto* box = qobject_cast<const QCheckBox*>(button)) {
        return box->checkState() == Qt::Checked;
    }
    return button->isChecked();
}

void setMm_isOn(QAbstractButton* button, bool on) {
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        // setCheckState also clears a partly checked state.
        box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        return;
    }
    button->setChecked(on);
}

QTextEdit* getTextView(QAbstractScrollArea* scrollView) {
    if (auto* self = qobject_cast<QTextEdit*>(scrollView)) {
        return self;
    }
    for (QObject* child : scrollView->viewport()->children()) {
        if (auto* textEdit = qobject_cast<QTextEdit*>(child)) {
            return textEdit;
        }
    }
    // Each call that finds no text edit makes another one. The QPointer makes the lambda delete
    // nothing if that edit was already deleted elsewhere.
    QPointer<QTextEdit> detached = new QTextEdit();
    QObject::connect(scrollView, &QObject::destroyed, [detached] { delete detached.data(); });
    return detached;
}

}  // namespace sorvel
