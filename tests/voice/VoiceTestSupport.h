#pragma once

#include "foundation/XRLLocalizedString.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>

namespace sorvel::test {

// The alert sheets that are open now (shown through the shell's alert service on the main queue).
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

// A Chinese source text as the interface shows it in the chosen language.
inline QString ui(const char* source) {
    return XRLLocalizedString::xrlAppLocalizedString(QString::fromUtf8(source));
}

inline QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

inline QStringList buttonTitles(QMessageBox* box) {
    QStringList titles;
    for (QAbstractButton* button : box->buttons())
        titles << button->text();
    titles.sort();
    return titles;
}

}  // namespace sorvel::test
