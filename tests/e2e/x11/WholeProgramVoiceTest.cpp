// The whole program as a user runs it: the real binary on the test's X server, its Bluetooth link on the mock
// BlueZ (a private system bus), the AIUI service on loopback, and another X client that holds the focus.
#include "servers/AiuiPeer.h"
#include "support/MockBluez.h"
#include "support/PasteTargetProcess.h"
#include "support/ProgramRunLogs.h"
#include "support/ScriptedMouse.h"
#include "support/TestEnvironment.h"
#include "support/WebEngineChildEnvironment.h"
#include "support/Xdotool.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <optional>

using namespace sorvel::test;

namespace {

constexpr const char* kAppId = "5f3a9c21";
constexpr const char* kApiKey = "0123456789abcdef0123456789abcdef";
constexpr int kFrameSize = 32;  // one SBC frame of the mouse
// The line of the Bluetooth link once it has read the mouse's device information.
constexpr const char* kReplyTaken = ">>> A K 回 复 设 备 信 息";

class WholeProgram : public testing::Test {
  protected:
    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
            if (!app.waitForFinished(30000)) {
                app.kill();
                app.waitForFinished(10000);
            }
        }
    }

    // Starts the program with its Bluetooth link on the mock BlueZ and its speech service on the loopback
    // peer; true once its home window is on screen.
    bool startProgram() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", bluez.address());
        environment.insert("SORVEL_AIUI_BASE_URL", aiui.baseUrl());
        environment.insert("SORVEL_AIUI_APP_ID", kAppId);
        environment.insert("SORVEL_AIUI_API_KEY", kApiKey);
        sorvel::test::addWebEngineChildSettings(environment);
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(SORVEL_APP_BINARY, {});
        return app.waitForStarted(10000) &&
               QTest::qWaitFor(
                   [&] { return app.state() != QProcess::Running || !visibleWindows().isEmpty(); }, 60000) &&
               app.state() == QProcess::Running;
    }

    // The X windows of the program that are on screen.
    QStringList visibleWindows() {
        const QString windows = xdotoolOutput(
            {"search", "--all", "--onlyvisible", "--pid", QString::number(app.processId()), "--class", "."});
        return windows.isEmpty() ? QStringList() : windows.split('\n');
    }

    // The windows with their names and places, for a failure message.
    QString describe(const QStringList& windows) {
        QStringList lines;
        for (const QString& window : windows) {
            lines << window + " \"" + xdotoolOutput({"getwindowname", window}) + "\" " +
                         xdotoolOutput({"getwindowgeometry", window}).replace('\n', ' ');
        }
        return lines.join('\n');
    }

    // BlueZ connects the mouse, and the program's link reads its information.
    bool connectMouse(ScriptedBluezMouse& mouse) {
        const qsizetype repliesBefore = programRunLogs().count(kReplyTaken);
        return mouse.connect([&] { return programRunLogs().count(kReplyTaken) > repliesBefore; }, 60000);
    }

    bool waitForAiuiAudio(int connection, qsizetype bytes) {
        return QTest::qWaitFor(
            [&] {
                return aiui.connectionCount() > connection &&
                       aiui.connections()[connection].audio.size() >= bytes;
            },
            10000);
    }

    MockBluez bluez;
    AiuiPeer aiui{kAppId, kApiKey};
    QProcess app;
};

}  // namespace

// The mouse drops off BlueZ while the dictation key is held: the recognition ends within 3 s as the release
// would end it, and once the mouse is back the next dictation is a recognition of its own, whose text is what
// the focused window receives.
TEST_F(WholeProgram, AMouseThatDropsOffDuringAPressEndsItsRecognitionAndTheNextDictationIsNew) {
    ASSERT_TRUE(bluez.isRunning()) << qPrintable(bluez.error());
    const QString dropped = "words before the drop";
    const QString spoken = "hello from the voice mouse";
    aiui.setScriptOnEnd(0, {AiuiPeer::result(dropped, "rpl", true)});
    aiui.setScriptOnEnd(1, {AiuiPeer::result(spoken, "rpl", true)});
    const QByteArray sbc = phraseSbc();
    const QByteArray pcm = phraseDecodedPcm();
    const qsizetype split = 140 * kFrameSize;
    const qsizetype splitPcm = pcm.size() * split / sbc.size();

    ScriptedBluezMouse mouse(bluez);
    ASSERT_TRUE(startProgram()) << qPrintable(programRunLogs());
    const QStringList atRest = visibleWindows();
    // The user's window takes the focus after the program's home window came up.
    std::optional<PasteTargetProcess> target(std::in_place);
    ASSERT_TRUE(target->waitUntilReady());
    ASSERT_TRUE(connectMouse(mouse)) << qPrintable(programRunLogs());

    mouse.key(0x21);
    mouse.stream(sbc.left(split));
    ASSERT_TRUE(waitForAiuiAudio(0, splitPcm)) << qPrintable(programRunLogs());
    aiui.send(0, AiuiPeer::result("words", "apd", false));
    // The prompt and the live text are on screen while the key is held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleWindows().size() >= atRest.size() + 2; }, 10000))
        << qPrintable(visibleWindows().join(", "));

    QElapsedTimer sinceDrop;
    sinceDrop.start();
    mouse.dropOff();
    EXPECT_TRUE(QTest::qWaitFor([&] { return visibleWindows() == atRest; }, 3000))
        << qPrintable(describe(visibleWindows())) << "\nat rest:\n"
        << qPrintable(describe(atRest));
    EXPECT_LE(sinceDrop.elapsed(), 3000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return aiui.connections()[0].endReceived; }, 5000));
    EXPECT_TRUE(target->waitForText(dropped, 15000)) << qPrintable(target->currentText());
    EXPECT_EQ(pcmMismatch(aiui.connections()[0].audio, pcm.left(splitPcm)).toStdString(), "");
    EXPECT_EQ(programRunLogs().count("link went while a voice key was held"), 1);

    ASSERT_TRUE(connectMouse(mouse)) << qPrintable(programRunLogs());
    mouse.key(0x21);
    mouse.stream(sbc.mid(split, sbc.size() - split - 3 * kFrameSize));
    ASSERT_TRUE(waitForAiuiAudio(1, 1));
    mouse.key(0x22);
    mouse.audio(sbc.right(3 * kFrameSize));  // the notification the mouse sends after the release

    EXPECT_TRUE(target->waitForText(dropped + spoken, 15000)) << qPrintable(target->currentText());
    ASSERT_EQ(aiui.connectionCount(), 2);
    const AiuiPeer::Connection& second = aiui.connections()[1];
    EXPECT_TRUE(second.problem.isEmpty()) << qPrintable(second.problem);
    EXPECT_TRUE(second.endReceived);
    EXPECT_EQ(pcmMismatch(second.audio, pcm.mid(splitPcm)).toStdString(), "");
    EXPECT_EQ(aiui.connections()[0].messagesAfterEnd, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return visibleWindows() == atRest; }, 3000))
        << qPrintable(describe(visibleWindows())) << "\nat rest:\n"
        << qPrintable(describe(atRest));

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}
