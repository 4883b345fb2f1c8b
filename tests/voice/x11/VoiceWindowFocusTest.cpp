#include "voice/windows/KXSpeechViewShow.h"
#include "voice/windows/SpeechParsingManager.h"
#include "voice/windows/SpeechTextWindow.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QWindow>

namespace sorvel {
namespace {

// The window that has the X input focus, as the X server reports it.
quint64 xFocusWindow() {
    QProcess xdotool;
    xdotool.start("xdotool", {"getwindowfocus"});
    xdotool.waitForFinished(5000);
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed().toULongLong();
}

void xClickAt(const QPoint& globalPoint) {
    QProcess::execute("xdotool", {"mousemove", QString::number(globalPoint.x()),
                                  QString::number(globalPoint.y()), "click", "1"});
}

// The paste after a dictation must land in the user's window: showing, updating and clicking the voice
// windows leaves the X input focus and the active window where they were.
TEST(VoiceWindowsOnX11, NeverTakeTheFocusFromTheUsersWindow) {
    QLineEdit userWindow;
    userWindow.setWindowTitle("the user's editor");
    userWindow.setGeometry(40, 40, 300, 40);
    userWindow.show();
    userWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&userWindow));
    const quint64 userX = userWindow.winId();
    ASSERT_TRUE(QTest::qWaitFor([&] { return xFocusWindow() == userX; }, 5000));

    SpeechParsingManager* text = SpeechParsingManager::sharedSpeechParsingManager();
    text->showWithType(1);
    text->setRpdText("hello");
    KXSpeechViewShow* prompt = KXSpeechViewShow::sharedKXSpeechViewShow();
    prompt->showSpeechView("listening");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(text->window()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt->speechWindow()));

    auto* textWindow = static_cast<SpeechTextWindow*>(text->window());
    xClickAt(textWindow->orTextView->mapToGlobal(QPoint(20, 20)));
    xClickAt(prompt->speechWindow()->mapToGlobal(QPoint(100, 20)));
    text->showWithType(0);  // shown again in the other layout
    QTest::qWait(300);

    EXPECT_EQ(xFocusWindow(), userX);
    EXPECT_EQ(QGuiApplication::focusWindow(), userWindow.windowHandle());
    EXPECT_TRUE(userWindow.hasFocus());
    EXPECT_TRUE(text->window()->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(prompt->speechWindow()->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));

    // Typing still reaches the user's window.
    QProcess::execute("xdotool", {"type", "--delay", "20", "ok"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return userWindow.text() == "ok"; }, 5000))
        << userWindow.text().toStdString();
}

}  // namespace
}  // namespace sorvel
