#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace sorvel::test {

// The alert sheet on screen, waiting up to 2 s for one to appear (alerts are shown on a later turn of the
// event loop); nullptr when none does.
inline QMessageBox* waitForAlert() {
    QMessageBox* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    found = box;
                }
            }
            return found != nullptr;
        },
        2000);
    return found;
}

}  // namespace sorvel::test
