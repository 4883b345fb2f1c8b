#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace sorvel::test {

// Gives each test a fresh, private HOME with its own XDG folders, and installs the default seams:
// the real JSON user defaults in that HOME, the Qt scheduler and an "en-US" system locale.
// Everything is reset and removed when the test ends.
class TestEnvironment {
  public:
    static void beginTest();
    static void endTest();

    static QString home();
    static QString configDir();     // $XDG_CONFIG_HOME/sorvel
    static QString documentsDir();  // $XDG_DATA_HOME/sorvel/Documents

    // No session bus for this process and its children (call before the Qt application exists); tests that
    // need one start their own (PrivateDbus). Without this, the first use of the session bus (Qt's
    // accessibility bridge on an X server does that) has the D-Bus library start a bus itself by forking
    // dbus-launch from a threaded process: under the sanitizer the forked child can inherit a held allocator
    // lock and spin for ever while the test waits for it, and when it works it leaves a stray bus daemon.
    static void withoutSessionBus();

    // Installs the default seams again (for example after a test replaced one and wants the real one back).
    static void installDefaultSeams();

    // Simulates a restart of the program: every shared instance and seam is dropped and the default seams
    // are installed anew over the same HOME, so settings are read back from disk.
    static void restartProgram();
};

// Path of a file below tests/data.
QString dataPath(const QString& relativePath);

// The permission bits of a file or folder as stat reports them (0600, 0755, ...); -1 when it is missing.
int unixMode(const QString& path);

// The identity of the file at `path`: its inode and its modification time to the nanosecond, as text; empty
// when it is missing. A file that was written again (replaced or changed) no longer has the same identity.
QString fileIdentity(const QString& path);

// The folder beside the test executable where tests leave pictures for a person to look at, made if missing.
QString screenshotFolder();

// Writes `content` to the file at `path`, making its folder first; the test fails when the file cannot be
// opened.
void writeFile(const QString& path, const QByteArray& content);

// The whole content of the file at `path`, or `missing` when it cannot be read.
QByteArray readFile(const QString& path, const QByteArray& missing = {});

}  // namespace sorvel::test
