/*
 * Gives each test its own world and removes it afterwards. beginTest makes a temporary folder,
 * points HOME and the XDG variables into it, and then installs the default seams. endTest drops
 * the log sink, resets every registered shared instance and deletes the folder. restartProgram
 * resets and reinstalls the seams but keeps the folder, so whatever was written to disk is read
 * back. The folder lives in a function-local static, so home() can report it between beginTest and
 * endTest and returns empty outside that span. The free helpers build fixture paths, read file
 * metadata, and write or read files for assertions.
 */
#include "support/TestEnvironment.h"

#include "fakes/FakeApplicationCatalog.h"
#include "fakes/FakeBleCentral.h"
#include "fakes/FakeBluetoothSettings.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeFrontWindow.h"
#include "fakes/FakeGlobalInput.h"
#include "fakes/FakeHidManager.h"
#include "fakes/FakeMicrophone.h"
#include "fakes/FakeNetworkReachability.h"
#include "fakes/FakeOpenPanel.h"
#include "fakes/FakePermissionProbe.h"
#include "fakes/FakePrimarySelection.h"
#include "fakes/FakeSystemLocale.h"
#include "fakes/RecordingKeySynthesizer.h"
#include "fakes/RecordingUrlOpener.h"
#include "platform/AppPaths.h"
#include "platform/JsonKeyValueStore.h"
#include "platform/Log.h"
#include "platform/QtScheduler.h"
#include "platform/Seam.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cstdlib>

namespace sorvel::test {
namespace {
// The static exists from the first call on. Assigning a new folder to it in beginTest destroys the
// previous QTemporaryDir, which removes that folder.
std::unique_ptr<QTemporaryDir>& currentHome() {
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

void setEnv(const char* name, const QString& value) {
    qputenv(name, value.toUtf8());
}
}  // namespace

void TestEnvironment::beginTest() {
    // QTemporaryDir replaces XXXXXX with random characters, so folders of consecutive tests never
    // collide.
    currentHome() = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/sorvel-test-XXXXXX");
    const QString root = currentHome()->path();
    setEnv("HOME", root);
    setEnv("XDG_CONFIG_HOME", root + "/.config");
    setEnv("XDG_DATA_HOME", root + "/.local/share");
    setEnv("XDG_CACHE_HOME", root + "/.cache");
    // The XDG base directory rules want the runtime folder to belong to the user with mode 0700,
    // so it is made at once and restricted to its owner.
    setEnv("XDG_RUNTIME_DIR", root + "/.runtime");
    QDir().mkpath(root + "/.runtime");
    QFile::setPermissions(root + "/.runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // This must come after the variables are set: the store's settings.json path comes from
    // AppPaths::configDir(), which must resolve inside the new HOME.
    installDefaultSeams();
}

void TestEnvironment::endTest() {
    // The folder is removed last, after the seams and shared instances that may point into it have
    // been dropped.
    log::setSinkForTesting(nullptr);
    ResetRegistry::resetAll();
    currentHome().reset();
}

void TestEnvironment::withoutSessionBus() {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

void TestEnvironment::installDefaultSeams() {
    // The store makes its folder itself, and keeps the settings in memory when it cannot.
    Seam<KeyValueStore>::install(
        std::make_unique<JsonKeyValueStore>(AppPaths::configDir() + "/settings.json"));
    Seam<Scheduler>::install(std::make_unique<QtScheduler>());
    Seam<SystemLocale>::install(std::make_unique<FakeSystemLocale>(QStringList{"en-US"}));
    // Tests never open addresses on the desktop, never show a file dialog and see an unknown network.
    Seam<UrlOpener>::install(std::make_unique<RecordingUrlOpener>());
    Seam<OpenPanel>::install(std::make_unique<FakeOpenPanel>());
    Seam<NetworkReachability>::install(std::make_unique<FakeNetworkReachability>());
    Seam<Microphone>::install(std::make_unique<FakeMicrophone>());
    // Output into other windows: nothing is really typed or copied unless a test installs the real
    // one.
    Seam<Clipboard>::install(std::make_unique<FakeClipboard>());
    Seam<PrimarySelection>::install(std::make_unique<FakePrimarySelection>());
    Seam<FrontWindow>::install(std::make_unique<FakeFrontWindow>());
    Seam<KeySynthesizer>::install(std::make_unique<RecordingKeySynthesizer>());
    Seam<PermissionProbe>::install(std::make_unique<FakePermissionProbe>());
    // Pointer events of other programs come only from the test.
    Seam<GlobalInput>::install(std::make_unique<FakeGlobalInput>());
    // No Bluetooth adapter, no HID device and no Bluetooth settings program unless a test adds them.
    Seam<BleCentral>::install(std::make_unique<FakeBleCentral>());
    Seam<HidManager>::install(std::make_unique<FakeHidManager>());
    Seam<BluetoothSettings>::install(std::make_unique<FakeBluetoothSettings>(false));
    // No installed application is listed or started unless a test adds them.
    Seam<ApplicationCatalog>::install(std::make_unique<FakeApplicationCatalog>());
}

void TestEnvironment::restartProgram() {
    // The home folder is left alone, so the new JSON store reads the settings.json that the
    // previous instances wrote.
    ResetRegistry::resetAll();
    installDefaultSeams();
}

QString TestEnvironment::home() {
    return currentHome() ? currentHome()->path() : QString();
}
QString TestEnvironment::configDir() {
    return AppPaths::configDir();
}
QString TestEnvironment::documentsDir() {
    return AppPaths::documentsDir();
}

QString fileIdentity(const QString& path) {
    // The struct is zero-initialised. When stat fails, an empty string tells a missing file apart
    // from any real identity.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return {};
    }
    // Nanoseconds are zero-padded to nine digits: tv_sec 1700 with tv_nsec 5 gives "modified
    // 1700.000000005", not "1700.5".
    return QString("inode %1, modified %2.%3")
        .arg(status.st_ino)
        .arg(status.st_mtim.tv_sec)
        .arg(status.st_mtim.tv_nsec, 9, 10, QChar('0'));
}

QString dataPath(const QString& relativePath) {
    return QStringLiteral(SORVEL_TEST_DATA_DIR) + "/" + relativePath;
}

int unixMode(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return -1;
    }
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits. A
    // regular file with st_mode 0100600 gives 0600.
    return static_cast<int>(status.st_mode & 07777);
}

QString screenshotFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    return folder;
}

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT_TRUE returns from this void function on failure, so nothing is written and the test
    // is marked failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path, const QByteArray& missing) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : missing;
}

}  // namespace sorvel::test
