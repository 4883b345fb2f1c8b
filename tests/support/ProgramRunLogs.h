#pragma once

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace sorvel::test {

// What the runs of the program, started as a child process in this test's folders, wrote to their log files.
inline QString programRunLogs() {
    QString text;
    const QDir logs(TestEnvironment::documentsDir() + "/Log");
    for (const QString& name : logs.entryList(QDir::Files)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            text += QString::fromUtf8(file.readAll());
        }
    }
    return text;
}

}  // namespace sorvel::test
