// The screen-region capture on a private X server, driven as a user drives it: real XTest pointer and keys
// (xdotool), a real screen grab over a known picture, loopback text-recognition and translation services,
// the real recognised-text window.
#include "fakes/FakeScreenGrabber.h"
#include "foundation/LanguageManger.h"
#include "platform/Seam.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/QtScreenGrabber.h"
#include "platform/linux/X11KeyGrabber.h"
#include "servers/LoopbackHttpServer.h"
#include "shell/keys/GlobalKeys.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"
#include "translate/capture/ScreenRegionSelector.h"
#include "translate/capture/SelectorScreenRegionCapture.h"
#include "voice/windows/SpeechParsingManager.h"
#include "voice/windows/SpeechTextWindow.h"
#include "voice/windows/TextWindowServices.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTest>

namespace sorvel {
namespace {

using test::LoopbackHttpServer;
using test::RecordedHttpRequest;
using test::ScriptedHttpReply;

// Where the known picture lies on the screen.
const QRect kPictureFrame(200, 150, 400, 300);

QImage rgb(const QImage& image) {
    QImage converted = image.convertToFormat(QImage::Format_RGB32);
    converted.setDevicePixelRatio(1);
    return converted;
}

// Runs xdotool (which sends its input through XTest) on the test's display.
void xdotool(const QStringList& arguments) {
    ASSERT_EQ(QProcess::execute("xdotool", arguments), 0) << qPrintable(arguments.join(' '));
}

class RegionCaptureOnX : public testing::Test {
  protected:
    void SetUp() override {
        test::setServiceSetting("baidu_ocr/base_url", services.baseUrl());
        test::setServiceSetting("baidu/base_url", services.baseUrl());
        test::setServiceSetting("baidu/app_id", "20240101000000001");
        test::setServiceSetting("baidu/secret_key", "loopback-secret");
        LanguageManger::sharedLanguageManger()->setAccessToken("24.loopback+token");
        Seam<ScreenGrabber>::install(std::make_unique<QtScreenGrabber>());
        Seam<Clipboard>::install(std::make_unique<QtClipboard>());
        Seam<ScreenRegionCapture>::install(std::make_unique<SelectorScreenRegionCapture>());
        Seam<GlobalKeyGrabber>::install(std::make_unique<X11KeyGrabber>());
        ASSERT_TRUE(GlobalKeys::shared()->installKeyMonitors());
        connectTextWindowServices();
        services.setHandler([](const RecordedHttpRequest& request) {
            if (request.path() == "/rest/2.0/ocr/v1/general_basic") {
                return ScriptedHttpReply::json(
                    R"({"log_id":42,"words_result_num":2,"words_result":[{"words":"SORVEL"},{"words":"screen text"}]})");
            }
            return ScriptedHttpReply::json(
                R"({"from":"en","to":"zh","trans_result":[{"src":"SORVEL","dst":"索尔维"},{"src":"screen text","dst":"屏幕文字"}]})");
        });

        picture.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        picture.setPixmap(QPixmap::fromImage(knownPicture));
        picture.setGeometry(kPictureFrame);
        picture.show();
        // The picture counts as on screen once the screen itself shows it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QImage screen = QtScreenGrabber().grabScreen(QGuiApplication::primaryScreen());
                return rgb(screen.copy(kPictureFrame)) == rgb(knownPicture);
            },
            5000));
    }
    void TearDown() override {
        for (const char* key : {"baidu_ocr/base_url", "baidu/base_url", "baidu/app_id", "baidu/secret_key"}) {
            test::clearServiceSetting(key);
        }
    }

    // Control+Q, pressed in whichever window has the focus, opens the tool.
    void openTheTool() {
        xdotool({"key", "ctrl+q"});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return selector->isShown() && selector->mainWindow()->isActiveWindow(); }, 5000));
    }
    void dragOnScreen(QPoint from, QPoint to) {
        const QPoint middle = (from + to) / 2;
        xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
        xdotool({"mousedown", "1"});
        xdotool({"mousemove", QString::number(middle.x()), QString::number(middle.y())});
        xdotool({"mousemove", QString::number(to.x()), QString::number(to.y())});
        xdotool({"mouseup", "1"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return selector->operaView() != nullptr; }, 5000));
    }
    static SpeechTextWindow* textWindow() {
        return static_cast<SpeechTextWindow*>(SpeechParsingManager::sharedSpeechParsingManager()->window());
    }

    ScreenRegionSelector* selector = ScreenRegionSelector::sharedScreenRegionSelector();
    LoopbackHttpServer services;
    const QImage knownPicture = test::FakeScreenGrabber::gradient(kPictureFrame.size());
    QLabel picture;
};

TEST_F(RegionCaptureOnX, ADraggedRegionIsRecognisedAndItsLinesAreShownWithTheirTranslation) {
    openTheTool();
    dragOnScreen({250, 200}, {350, 280});
    const QRect region(250, 200, 100, 80);
    EXPECT_EQ(selector->operaView()->geometry(), QRect(190, 280, 160, 40));

    // The first button of the bar: recognise and translate.
    xdotool({"mousemove", "210", "300", "click", "1"});
    ASSERT_TRUE(services.waitForRequests(1));
    const RecordedHttpRequest& ocr = services.requests().first();
    EXPECT_EQ(ocr.path(), "/rest/2.0/ocr/v1/general_basic");
    EXPECT_EQ(ocr.queryFields().value("access_token"), "24.loopback+token");
    const QImage sent =
        QImage::fromData(QByteArray::fromBase64(ocr.formFields().value("image").toLatin1()), "PNG");
    EXPECT_EQ(rgb(sent), rgb(knownPicture.copy(region.translated(-kPictureFrame.topLeft()))));
    EXPECT_FALSE(selector->isShown());

    ASSERT_TRUE(QTest::qWaitFor([&] { return textWindow()->translationText().contains("屏幕文字"); }, 10000));
    EXPECT_TRUE(textWindow()->isVisible());
    EXPECT_EQ(textWindow()->sourceText().trimmed(), "SORVEL\nscreen text");
    EXPECT_TRUE(textWindow()->translationText().contains("索尔维"));
    ASSERT_EQ(services.requests().size(), 2);
    EXPECT_EQ(services.requests()[1].path(), "/api/trans/vip/translate");
}

TEST_F(RegionCaptureOnX, EscapeClosesTheOverlay) {
    openTheTool();
    dragOnScreen({220, 170}, {300, 260});
    // Escape reaches the tool through the desktop-wide grab, which it gives back once closed.
    xdotool({"key", "Escape"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !selector->isShown(); }, 5000));
    EXPECT_FALSE(Seam<GlobalKeyGrabber>::get().isGrabbed(GlobalKeyGrabber::Key::Escape));
    EXPECT_TRUE(services.requests().isEmpty());
}

TEST_F(RegionCaptureOnX, CopyPutsTheRegionOnTheDesktopClipboard) {
    openTheTool();
    dragOnScreen({400, 300}, {460, 340});
    // The fourth button: copy.
    xdotool({"mousemove", "440", "360", "click", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !selector->isShown(); }, 5000));
    // Another X client reads the clipboard as PNG.
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-target", "image/png", "-out"});
    QByteArray png;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            png += xclip.readAllStandardOutput();
            return xclip.state() == QProcess::NotRunning;
        },
        10000));
    png += xclip.readAllStandardOutput();
    EXPECT_EQ(rgb(QImage::fromData(png, "PNG")), rgb(knownPicture.copy(200, 150, 60, 40)));
}

// Writes the overlay with a selection and its bar, as the screen shows it, to <build>/tests/screenshots/.
TEST_F(RegionCaptureOnX, Screenshot) {
    openTheTool();
    dragOnScreen({260, 190}, {520, 330});
    QTest::qWait(200);
    const QImage screen = QtScreenGrabber().grabScreen(QGuiApplication::primaryScreen());
    const QString folder = test::screenshotFolder();
    EXPECT_TRUE(screen.save(folder + "/region-capture-selection.png"));
    // The overlay is dimmed over the frozen picture: a pixel outside the selection is darker than the
    // picture.
    const QRgb outside = screen.pixel(450, 400);
    const QRgb original = knownPicture.pixel(250, 250);
    EXPECT_LT(qRed(outside) + qGreen(outside) + qBlue(outside),
              qRed(original) + qGreen(original) + qBlue(original));
}

}  // namespace
}  // namespace sorvel
