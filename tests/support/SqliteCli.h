#pragma once

#include "voice/commands/DQWSqliteOperation.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

namespace sorvel::test {

// Asks the sqlite3 command-line tool, independent of our code, what the program's database file holds.
inline QString sqliteCli(const QString& sql) {
    QProcess process;
    process.start("sqlite3", {DQWSqliteOperation::databasePath(), sql});
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace sorvel::test
