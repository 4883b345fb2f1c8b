#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTest>

namespace sorvel::test {

// The alert sheets that are open now (shown through the shell's alert service on the main queue); with
// `waitMs`, waiting up to that long for one to appear.
inline QList<QMessageBox*> openAlerts(int waitMs = 0) {
    QList<QMessageBox*> found;
    auto collect = [&] {
        found.clear();
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                found << box;
        }
        return !found.isEmpty();
    };
    if (waitMs > 0) {
        (void)QTest::qWaitFor(collect, waitMs);
    } else {
        QCoreApplication::processEvents();
        collect();
    }
    return found;
}

// The alert sheet on screen, waiting up to 2 s for one to appear (alerts are shown on a later turn of the
// event loop); nullptr when none does.
inline QMessageBox* waitForAlert() {
    const QList<QMessageBox*> alerts = openAlerts(2000);
    return alerts.isEmpty() ? nullptr : alerts.last();
}

// The titles of the alert's buttons, sorted.
inline QStringList buttonTitles(QMessageBox* box) {
    QStringList titles;
    for (QAbstractButton* button : box->buttons())
        titles << button->text();
    titles.sort();
    return titles;
}

// Clicks the alert's button with this title; false when it has none.
inline bool clickButton(QMessageBox* box, const QString& title) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == title) {
            button->click();
            return true;
        }
    }
    return false;
}

}  // namespace sorvel::test
