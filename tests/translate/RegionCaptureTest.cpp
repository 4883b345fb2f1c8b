// The screen-region capture with a fake screen whose pixels tell their own position: the cut-out of every
// drag, the button bar and what each of its buttons does, text recognition against a loopback service.
#include "fakes/FakeClipboard.h"
#include "fakes/FakeGlobalKeyGrabber.h"
#include "fakes/FakeSavePanel.h"
#include "fakes/FakeScreenGrabber.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "servers/LoopbackHttpServer.h"
#include "shell/services/AppDelegate.h"
#include "support/AlertWait.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"
#include "translate/capture/OcrImageEncoding.h"
#include "translate/capture/RegionGeometry.h"
#include "translate/capture/ScreenRegionSelector.h"
#include "translate/capture/ScreenRegionView.h"
#include "translate/capture/SelectorScreenRegionCapture.h"
#include "voice/windows/SpeechParsingManager.h"
#include "voice/windows/SpeechTextWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>

#include <vector>

namespace sorvel {
namespace {

using test::FakeClipboard;
using test::FakeSavePanel;
using test::FakeScreenGrabber;

// Logical size of the primary screen; multiplied by the device ratio, it sizes the fake screen's
// picture in pixels.
QSize screenSize() {
    return QGuiApplication::primaryScreen()->geometry().size();
}

// Delivers the event synchronously to the widget, with a global position mapped from the widget,
// so handlers that read either coordinate agree.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Both pictures as 32-bit RGB, so that equal pixels compare equal whatever the formats were.
QImage rgb(const QImage& image) {
    // The ratio is set to 1 on both sides so that only size, format and pixels remain to differ.
    QImage converted = image.convertToFormat(QImage::Format_RGB32);
    converted.setDevicePixelRatio(1);
    return converted;
}

// Records each translation the text window asks for instead of sending it, and keeps the success
// callback so a test can answer later with its own text.
struct TextWindowTranslations {
    struct Request {
        QString text, from, to;
        std::function<void(const QString&)> success;
    };
    std::vector<Request> requests;
};

// Installs a fake screen grabber and save panel for each test and routes the text window's
// translations into the recorder; the selector is one shared instance that carries over between
// tests.
class RegionCapture : public testing::Test {
  protected:
    void SetUp() override {
        grabber = &Seam<ScreenGrabber>::install(std::make_unique<FakeScreenGrabber>());
        savePanel = &Seam<SavePanel>::install(std::make_unique<FakeSavePanel>());
        // The clipboard is not installed here; the cast relies on the seam already holding a
        // FakeClipboard.
        clipboard = &static_cast<FakeClipboard&>(Seam<Clipboard>::get());
        SpeechParsingManager::sharedSpeechParsingManager()->setTranslateFunction(
            [this](const QString& text, const QString& from, const QString& to,
                   std::function<void(const QString&)> success) {
                translations.requests.push_back({text, from, to, std::move(success)});
            });
    }
    // Drops the log sink that some tests point at local lists, so no later log line can reach a
    // list that no longer exists.
    void TearDown() override { log::setSinkForTesting(nullptr); }

    // Null while the tool is closed, so callers must check it before sending events.
    ScreenRegionView* view() const { return selector->scrReView(); }
    // Sends press, two moves with the button held, then release, so the view also gets an update
    // halfway through the drag.
    void drag(QPoint from, QPoint to) {
        ASSERT_NE(view(), nullptr);
        sendMouse(view(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        sendMouse(view(), QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        sendMouse(view(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        sendMouse(view(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // Shows the tool and marks a region, as a user does before pressing a button of the bar.
    void captureRegion(QPoint from = {100, 120}, QPoint to = {300, 220}) {
        selector->show();
        drag(from, to);
        // Only a drag with both width and height produces the bar, so a missing bar means the
        // region was not taken.
        ASSERT_NE(selector->operaView(), nullptr);
    }
    // Tags run from 200 to 203, as the test of the bar's layout checks.
    void press(int tag) {
        QWidget* button = selector->operaView()->buttonWithTag(tag);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static SpeechTextWindow* textWindow() {
        // The manager's window is taken to be a SpeechTextWindow, which gives access to its source
        // and translation text.
        return static_cast<SpeechTextWindow*>(SpeechParsingManager::sharedSpeechParsingManager()->window());
    }

    ScreenRegionSelector* selector = ScreenRegionSelector::sharedScreenRegionSelector();
    FakeScreenGrabber* grabber = nullptr;
    FakeSavePanel* savePanel = nullptr;
    FakeClipboard* clipboard = nullptr;
    TextWindowTranslations translations;
};

TEST_F(RegionCapture, EveryDirectionOfADragCutsTheSameRegionAtDevicePixelsWithItsBar) {
    struct Case {
        QPoint from, to;
        int ratio;
        QRect points;
        QRect bar;
    };
    // The last row of the screen, so a region that ends there leaves no room under it for the bar.
    const int bottom = screenSize().height() - 1;
    // The bar is 160 by 40, placed under the region with the right edges aligned: x is 300 - 160 =
    // 140 and y is 120 + 100 = 220.
    const QRect under(140, 220, 160, 40);
    // In the 2x case the cut-out is 6 by 14 pixels, and the bar would start at x 13 - 160, off the
    // screen, so it moves to x 0 at y 20 + 7 = 27.
    const std::vector<Case> cases = {
        {{100, 120}, {300, 220}, 1, {100, 120, 200, 100}, under},  // down and to the right
        {{300, 220}, {100, 120}, 1, {100, 120, 200, 100}, under},  // up and to the left
        {{300, 120}, {100, 220}, 1, {100, 120, 200, 100}, under},  // down and to the left
        {{100, 220}, {300, 120}, 1, {100, 120, 200, 100}, under},  // up and to the right
        // A 2x screen: twice the pixels; the bar stays on the screen at its left edge.
        {{10, 20}, {13, 27}, 2, {10, 20, 3, 7}, {0, 27, 160, 40}},
        // No room under the region: the bar goes above it.
        {{0, bottom - 30}, {60, bottom}, 1, {0, bottom - 30, 60, 30}, {0, bottom - 70, 160, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << c.from.x() << "," << c.from.y() << " -> " << c.to.x()
                                        << "," << c.to.y() << " at " << c.ratio << "x");
        grabber->ratio = c.ratio;
        // The tool is closed first so that show reads the screen again at the new ratio; showing a
        // tool that is already open keeps its old picture.
        selector->hiden();
        selector->show();
        drag(c.from, c.to);

        // Points scale to pixels by the ratio: {10, 20, 3, 7} at 2x becomes {20, 40, 6, 14}.
        const QRect pixels(c.points.topLeft() * c.ratio, c.points.size() * c.ratio);
        const QImage picture = selector->capImage();
        ASSERT_EQ(picture.size(), pixels.size());
        EXPECT_EQ(picture.devicePixelRatio(), 1.0);
        EXPECT_EQ(rgb(picture), rgb(FakeScreenGrabber::gradient(screenSize() * c.ratio).copy(pixels)));
        // The first pixel is the one at the region's corner, read independently of the fake's own copy.
        EXPECT_EQ(qRed(picture.pixel(0, 0)), pixels.x() & 0xff);
        EXPECT_EQ(qGreen(picture.pixel(0, 0)), pixels.y() & 0xff);
        // Start and end keep the drag's own direction, while the picture and the bar use the
        // normalised rectangle.
        EXPECT_EQ(selector->startPoint(), c.from);
        EXPECT_EQ(selector->endPoint(), c.to);
        ASSERT_NE(selector->operaView(), nullptr);
        EXPECT_EQ(selector->operaView()->geometry(), c.bar);
    }
}

TEST_F(RegionCapture, AClickOrADragWithoutWidthOrHeightTakesNothingAndKeepsTheEarlierBar) {
    captureRegion();
    const QImage earlier = selector->capImage();
    ScreenshotOperaView* bar = selector->operaView();
    const std::vector<std::pair<QPoint, QPoint>> drags = {
        {{400, 300}, {400, 300}},  // a click
        {{400, 300}, {400, 420}},  // straight down
        {{400, 300}, {520, 300}},  // straight across
    };
    // Each of these drags must leave both the earlier picture and the very same bar object in
    // place.
    for (const auto& [from, to] : drags) {
        drag(from, to);
        EXPECT_EQ(selector->capImage(), earlier);
        EXPECT_EQ(selector->operaView(), bar);
    }
}

TEST_F(RegionCapture, ANewDragReplacesThePictureAndTheBar) {
    captureRegion();
    QPointer<ScreenshotOperaView> firstBar = selector->operaView();
    drag({20, 30}, {80, 70});
    EXPECT_EQ(selector->capImage().size(), QSize(60, 40));
    EXPECT_NE(selector->operaView(), firstBar.data());
    // The old bar is only scheduled for deletion, so deferred deletes have to run before the
    // guarded pointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstBar.isNull());
}

TEST_F(RegionCapture, ShowingAnOpenToolKeepsItsStateAndReadsTheScreenOnce) {
    AppDelegate::shared()->homeWc()->window()->show();
    captureRegion();
    ScreenRegionView* firstView = view();
    ScreenshotOperaView* bar = selector->operaView();
    // Cleared here so the check below shows that show sets the flag again, even on a tool that is
    // already open.
    SpeechParsingManager::sharedSpeechParsingManager()->setIsScreenTrannslate(false);

    selector->show();
    EXPECT_EQ(view(), firstView);
    EXPECT_EQ(selector->operaView(), bar);
    // Still one grab: showing an open tool does not read the screen again.
    EXPECT_EQ(grabber->grabCount, 1);
    EXPECT_TRUE(SpeechParsingManager::sharedSpeechParsingManager()->isScreenTrannslate());
    EXPECT_FALSE(AppDelegate::shared()->homeWc()->window()->isVisible());
    EXPECT_TRUE(selector->isShown());
    EXPECT_EQ(selector->mainWindow()->geometry(), QGuiApplication::primaryScreen()->geometry());

    const QImage kept = selector->capImage();
    selector->hiden();
    // A second close of a closed tool must change nothing more.
    selector->hiden();
    EXPECT_FALSE(selector->isShown());
    EXPECT_EQ(view(), nullptr);
    EXPECT_EQ(selector->operaView(), nullptr);
    // The picture outlives the close, while the view and the bar are gone.
    EXPECT_EQ(selector->capImage(), kept);

    // Opening again reads the screen anew: the picture under the overlay is never the overlay itself.
    selector->show();
    EXPECT_EQ(grabber->grabCount, 2);
    EXPECT_NE(view(), nullptr);
    EXPECT_EQ(selector->operaView(), nullptr);
}

TEST_F(RegionCapture, AScreenThatCannotBeReadOpensNothingAndChangesNothing) {
    QStringList lines;
    log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    using Key = GlobalKeyGrabber::Key;
    auto& keys = Seam<GlobalKeyGrabber>::install(std::make_unique<test::FakeGlobalKeyGrabber>());
    QWidget* home = AppDelegate::shared()->homeWc()->window();
    home->show();
    SpeechParsingManager* textWindow = SpeechParsingManager::sharedSpeechParsingManager();
    textWindow->setIsScreenTrannslate(false);

    // The fake's grab fails, and show must then undo nothing because it has changed nothing yet.
    grabber->unreadable = true;
    selector->show();
    EXPECT_EQ(grabber->grabCount, 1);
    EXPECT_TRUE(lines.join('\n').contains("the screen cannot be read")) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(home->isVisible());
    EXPECT_FALSE(textWindow->isScreenTrannslate());
    EXPECT_FALSE(selector->isShown());
    EXPECT_EQ(view(), nullptr);
    // No Escape grab is taken when the tool does not open.
    EXPECT_FALSE(keys.isGrabbed(Key::Escape));

    // Once the screen can be read, the tool opens as usual.
    grabber->unreadable = false;
    selector->show();
    EXPECT_TRUE(selector->isShown());
    EXPECT_FALSE(home->isVisible());
    EXPECT_TRUE(textWindow->isScreenTrannslate());
    EXPECT_TRUE(keys.isGrabbed(Key::Escape));
}

TEST_F(RegionCapture, EscapeAndTheCancelButtonCloseTheTool) {
    captureRegion();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes straight to the tool's main window, which is the in-application path, not the
    // desktop-wide grab.
    QApplication::sendEvent(selector->mainWindow(), &escape);
    EXPECT_FALSE(selector->isShown());

    // Escape from any application reaches the tool through the desktop-wide grab, held only while it is
    // shown.
    using Key = GlobalKeyGrabber::Key;
    auto& keys = Seam<GlobalKeyGrabber>::install(std::make_unique<test::FakeGlobalKeyGrabber>());
    // Stands in for the application's wiring: Escape closes whatever capture the seam holds at
    // that moment.
    keys.setHandler([](Key key, GlobalKeyGrabber::Phase) {
        if (key == Key::Escape) {
            Seam<ScreenRegionCapture>::get().hiden();
        }
    });
    // SelectorScreenRegionCapture makes the seam reach the shared selector, so the handler closes
    // the same tool that the checks read.
    Seam<ScreenRegionCapture>::install(std::make_unique<SelectorScreenRegionCapture>());
    EXPECT_FALSE(keys.isGrabbed(Key::Escape));
    Seam<ScreenRegionCapture>::get().show();
    EXPECT_TRUE(selector->isShown());
    EXPECT_TRUE(keys.press(Key::Escape));
    EXPECT_FALSE(selector->isShown());
    // The grab is released once the tool closes.
    EXPECT_FALSE(keys.isGrabbed(Key::Escape));

    captureRegion();
    press(ScreenshotOperaView::kCancelTag);
    EXPECT_FALSE(selector->isShown());
    // Cancel neither copies nor asks where to save.
    EXPECT_EQ(clipboard->writeCount, 0);
    EXPECT_EQ(savePanel->requestCount, 0);
}

TEST_F(RegionCapture, TheBarsButtonsStandLeftToRightWithTheirTags) {
    captureRegion();
    ScreenshotOperaView* bar = selector->operaView();
    for (int i = 0; i < 4; ++i) {
        QWidget* button = bar->buttonWithTag(200 + i);
        ASSERT_NE(button, nullptr);
        // Each button is 40 wide, and tag 200 + i sits at x 40 * i, so four buttons fill the
        // 160-wide bar.
        EXPECT_EQ(button->geometry(), QRect(40 * i, 0, 40, 40));
    }
    EXPECT_EQ(bar->buttonWithTag(204), nullptr);
    // Without a delegate a press does nothing.
    bar->setDelegate(nullptr);
    QTest::mouseClick(bar->buttonWithTag(ScreenshotOperaView::kCancelTag), Qt::LeftButton);
    EXPECT_TRUE(selector->isShown());
}

TEST_F(RegionCapture, CopyPutsThePictureOnTheClipboardAndCloses) {
    captureRegion();
    press(ScreenshotOperaView::kCopyTag);
    // The clipboard is cleared exactly once before the picture is written to it.
    EXPECT_EQ(clipboard->clearCount, 1);
    EXPECT_EQ(rgb(clipboard->image()), rgb(selector->capImage()));
    EXPECT_FALSE(selector->isShown());
}

TEST_F(RegionCapture, SaveWritesTheFormatOfTheNamesSuffix) {
    struct Case {
        QString name, written;
        QByteArray format;
    };
    // The save dialog gives a name its suffix; one handed back without a picture suffix is written as PNG.
    const std::vector<Case> cases = {
        {"shot.png", "shot.png", "png"},      {"shot.jpg", "shot.jpg", "jpeg"},
        {"photo.JPEG", "photo.JPEG", "jpeg"}, {"plain", "plain", "png"},
        {"notes.txt", "notes.txt", "png"},
    };
    // A folder name with a space in it, created only after the dialog has opened, since the write
    // happens after pick.
    const QString folder = test::TestEnvironment::home() + "/Pictures/new folder";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        captureRegion();
        press(ScreenshotOperaView::kSaveTag);
        EXPECT_FALSE(selector->isShown());
        // Offered suffixes in this order; the next line checks how names outside the list are
        // handled.
        EXPECT_EQ(savePanel->offeredSuffixes, QStringList({"png", "jpg", "jpeg"}));
        QDir().mkpath(folder);
        // pick answers the pending dialog, and the file is read back right after, so the write
        // must be done by the time pick returns.
        savePanel->pick(folder + "/" + c.name);
        QImageReader reader(folder + "/" + c.written);
        EXPECT_EQ(reader.format(), c.format);
        const QImage written = reader.read();
        ASSERT_EQ(written.size(), selector->capImage().size());
        // Only PNG is compared pixel for pixel, because JPEG is lossy.
        if (c.format == "png") {
            EXPECT_EQ(rgb(written), rgb(selector->capImage()));
        }
    }
    // No successful save may raise an alert.
    EXPECT_TRUE(test::openAlerts().isEmpty());

    // A cancelled dialog writes nothing.
    const int filesBefore = static_cast<int>(QDir(folder).entryList(QDir::Files).size());
    captureRegion();
    press(ScreenshotOperaView::kSaveTag);
    savePanel->cancel();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), filesBefore);
}

TEST_F(RegionCapture, AFailedSaveIsReportedAndLeavesNoFile) {
    // A regular file whose path is then used as a folder, so any write under it fails.
    const QString blocker = test::TestEnvironment::home() + "/a-file";
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    captureRegion();
    press(ScreenshotOperaView::kSaveTag);
    savePanel->pick(blocker + "/shot.png");  // a folder that is a file
    QMessageBox* alert = test::waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "图片保存失败");
    // The alert names the full path that could not be written.
    EXPECT_TRUE(alert->informativeText().contains(blocker + "/shot.png"));
    EXPECT_FALSE(QFile::exists(blocker + "/shot.png"));
    alert->close();
}

class RegionRecognition : public RegionCapture {
  protected:
    void SetUp() override {
        RegionCapture::SetUp();
        // Points the recognition service at the loopback server; TearDown clears the setting so
        // later tests see the default.
        test::setServiceSetting("baidu_ocr/base_url", ocrPeer.baseUrl());
        // The token contains +, /, = and &, so it reaches the server unchanged only if it is
        // percent-encoded in the query.
        LanguageManger::sharedLanguageManger()->setAccessToken("24.a+b/c=&x");
    }
    void TearDown() override {
        test::clearServiceSetting("baidu_ocr/base_url");
        RegionCapture::TearDown();
    }

    test::LoopbackHttpServer ocrPeer;
};

TEST_F(RegionRecognition, ThePictureGoesAsPngAndItsLinesAreShownAndTranslated) {
    ocrPeer.enqueue(test::ScriptedHttpReply::json(
        R"({"log_id":1,"words_result_num":2,"words_result":[{"words":"第一行"},{"words":"second line"}]})"));
    captureRegion({40, 50}, {240, 130});
    press(ScreenshotOperaView::kRecogniseTag);
    EXPECT_FALSE(selector->isShown());
    // The request follows the tool's close, so it is awaited on the server rather than assumed.
    ASSERT_TRUE(ocrPeer.waitForRequests(1));

    const test::RecordedHttpRequest& request = ocrPeer.requests().first();
    EXPECT_EQ(request.path(), "/rest/2.0/ocr/v1/general_basic");
    EXPECT_EQ(request.queryFields().value("access_token"), "24.a+b/c=&x");
    // The image form field carries base64 of PNG bytes, and decoding it gives back exactly the 200
    // by 80 region at 40, 50.
    const QByteArray png = QByteArray::fromBase64(request.formFields().value("image").toLatin1());
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage sent = QImage::fromData(png, "PNG");
    EXPECT_EQ(rgb(sent), rgb(FakeScreenGrabber::gradient(screenSize()).copy(40, 50, 200, 80)));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !translations.requests.empty(); }, 5000));
    EXPECT_TRUE(textWindow()->isVisible());
    EXPECT_TRUE(SpeechParsingManager::sharedSpeechParsingManager()->isTrannslate());
    EXPECT_EQ(textWindow()->sourceText().trimmed(), "第一行\nsecond line");
    const auto& asked = translations.requests.front();
    // Each line goes into the translation request followed by a newline, while the window shows
    // the lines trimmed.
    EXPECT_EQ(asked.text, "第一行\nsecond line\n");
    EXPECT_EQ(asked.from, "auto");
    EXPECT_EQ(asked.to, LanguageManger::sharedLanguageManger()->orcToLanguage());
    // Answering through the recorded callback is what fills the window's translation text.
    asked.success("first line\nsecond line");
    EXPECT_EQ(textWindow()->translationText(), "first line\nsecond line");
}

TEST_F(RegionRecognition, ThePressReturnsBeforeThePictureIsEncodedAndTheRequestFollows) {
    // Request time-outs run on virtual time here: a pending one tells that the request has been made.
    auto& clock = Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
    ocrPeer.enqueue(test::ScriptedHttpReply::json(R"({"error_code":17,"error_msg":"daily limit reached"})"));
    const QSize screen = screenSize();
    captureRegion({0, 0}, {screen.width() - 1, screen.height() - 1});
    press(ScreenshotOperaView::kRecogniseTag);
    // Right after the press no time-out is pending, so no request has been made yet; encoding and
    // sending follow later.
    EXPECT_EQ(clock.pendingCount(), 0);

    ASSERT_TRUE(ocrPeer.waitForRequests(1));
    const QByteArray png =
        QByteArray::fromBase64(ocrPeer.requests().first().formFields().value("image").toLatin1());
    // Whole screen but the last row and column; the PNG still decodes to the full cut-out.
    EXPECT_EQ(rgb(QImage::fromData(png, "PNG")), rgb(selector->capImage()));
}

TEST_F(RegionRecognition, APictureThatCannotBeEncodedIsLoggedAndNothingIsSent) {
    QStringList lines;
    log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    // This Qt's PNG encoder takes every picture a screen gives (it fails only when memory runs out): an
    // encoding that gives nothing stands in for it.
    selector->setOcrEncodingForTesting([](const QImage&) { return QString(); });
    captureRegion();
    press(ScreenshotOperaView::kRecogniseTag);
    // The failure is reported only in the log, and the window stays closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lines.join('\n').contains("cannot be encoded"); }, 10000))
        << qPrintable(lines.join('\n'));
    EXPECT_FALSE(textWindow()->isVisible());

    // With the real encoding again, the next region is the first request that the service sees.
    selector->setOcrEncodingForTesting(nullptr);
    // The failed attempt sent nothing, so this request is the first one the server has recorded.
    ocrPeer.enqueue(test::ScriptedHttpReply::json(R"({"words_result_num":0,"words_result":[]})"));
    captureRegion({40, 50}, {240, 130});
    press(ScreenshotOperaView::kRecogniseTag);
    ASSERT_TRUE(ocrPeer.waitForRequests(1));
    const QByteArray png =
        QByteArray::fromBase64(ocrPeer.requests().first().formFields().value("image").toLatin1());
    EXPECT_EQ(rgb(QImage::fromData(png, "PNG")),
              rgb(FakeScreenGrabber::gradient(screenSize()).copy(40, 50, 200, 80)));
}

TEST_F(RegionRecognition, AReplyWithoutTextIsLoggedAndOpensNoWindow) {
    struct Case {
        QByteArray reply;
        QString logged;
    };
    const std::vector<Case> cases = {
        {R"({"error_code":110,"error_msg":"Access token invalid or no longer valid"})",
         "error 110: Access token invalid or no longer valid"},
        {R"({"log_id":7})", "no \"words_result\" list"},
        {R"({"words_result_num":0,"words_result":[]})", "no text was recognised"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        QStringList lines;
        log::setSinkForTesting([&lines](const QString& line) { lines << line; });
        // Requests pile up on the server across cases, so each case waits for one more than it had
        // before.
        const qsizetype before = ocrPeer.requests().size();
        ocrPeer.enqueue(test::ScriptedHttpReply::json(c.reply));
        captureRegion();
        press(ScreenshotOperaView::kRecogniseTag);
        ASSERT_TRUE(ocrPeer.waitForRequests(static_cast<int>(before) + 1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return lines.join('\n').contains(c.logged); }, 5000))
            << qPrintable(lines.join('\n'));
        EXPECT_FALSE(textWindow()->isVisible());
        // None of these replies may lead to a translation request.
        EXPECT_TRUE(translations.requests.empty());
    }
}

TEST(CaptureBar, StaysOnTheScreenNextToTheRegionAtEveryEdgeAndCorner) {
    const QRect screen(0, 0, 1280, 800);
    struct Case {
        const char* where;
        QRect region, bar;
    };
    // Under the region at 660 there are exactly 40 rows, 760 to 799, left for the bar; at 680
    // there is no room, so the bar goes above, to 640. With no room either way it sits inside the
    // region on its bottom edge: 100 + 300 - 160 = 240 and 790 - 40 = 750.
    const std::vector<Case> cases = {
        {"middle: under, right edges aligned", {500, 300, 200, 100}, {540, 400, 160, 40}},
        {"top edge", {500, 0, 200, 100}, {540, 100, 160, 40}},
        {"exactly room under it", {500, 660, 200, 100}, {540, 760, 160, 40}},
        {"bottom edge: above", {500, 680, 200, 100}, {540, 640, 160, 40}},
        {"left edge, narrower than the bar", {0, 300, 60, 100}, {0, 400, 160, 40}},
        {"near the left edge", {50, 300, 100, 100}, {0, 400, 160, 40}},
        {"right edge", {1180, 300, 100, 100}, {1120, 400, 160, 40}},
        {"top-left corner", {0, 0, 60, 50}, {0, 50, 160, 40}},
        {"top-right corner", {1200, 0, 80, 50}, {1120, 50, 160, 40}},
        {"bottom-left corner", {0, 770, 60, 30}, {0, 730, 160, 40}},
        {"bottom-right corner", {1200, 770, 80, 30}, {1120, 730, 160, 40}},
        {"no room above or under: inside", {100, 0, 300, 790}, {240, 750, 160, 40}},
        {"the whole screen", screen, {1120, 760, 160, 40}},
        {"a full-height strip at the left edge", {0, 0, 60, 800}, {0, 760, 160, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The frame is computed from the region and the screen alone, with no widget involved.
        const QRect bar = operaViewFrame(c.region, screen);
        EXPECT_EQ(bar, c.bar);
        EXPECT_TRUE(screen.contains(bar));
        // Next to the region: under it, above it, or inside it on its bottom edge, and beside its columns.
        EXPECT_TRUE(bar.top() == c.region.bottom() + 1 || bar.bottom() + 1 == c.region.top() ||
                    (bar.bottom() == c.region.bottom() && bar.top() >= c.region.top()));
        // The columns of the bar and the region overlap by at least one.
        EXPECT_TRUE(bar.left() <= c.region.right() && bar.right() >= c.region.left());
    }
}

TEST(OcrImageEncoding, PicturesAreScaledDownToTheServicesLimits) {
    // A noisy picture compresses badly, so its PNG really is large.
    QImage noise(600, 400, QImage::Format_RGB32);
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            // The alpha is forced to opaque, so each pixel is a plain random RGB value.
            noise.setPixel(x, y, random->generate() | 0xff000000);
        }
    }
    struct Case {
        QImage picture;
        OcrImageLimits limits;
        bool keepsPixels;
    };
    // The default limits keep a small picture as it is and shrink a 5000-wide one; the noise is
    // held to 4096 pixels on its longest side and 200 KiB.
    const std::vector<Case> cases = {
        {FakeScreenGrabber::gradient({320, 90}), {}, true},
        {FakeScreenGrabber::gradient({5000, 1250}), {}, false},
        {noise, {4096, 200 * 1024}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        const QString base64 = ocrImageBase64(c.picture, c.limits);
        // The byte limit applies to the base64 after percent-encoding, the size it has as a form
        // field.
        EXPECT_LE(QUrl::toPercentEncoding(base64).size(), c.limits.encodedBytes);
        const QImage decoded = QImage::fromData(QByteArray::fromBase64(base64.toLatin1()), "PNG");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_LE(qMax(decoded.width(), decoded.height()), c.limits.longestSide);
        // The proportions stay, to within the rounding of one pixel.
        EXPECT_NEAR(double(decoded.width()) / decoded.height(),
                    double(c.picture.width()) / c.picture.height(), 0.02);
        if (c.keepsPixels) {
            EXPECT_EQ(rgb(decoded), rgb(c.picture));
        }
    }
    // An empty image gives an empty string rather than an encoded picture.
    EXPECT_TRUE(ocrImageBase64(QImage()).isEmpty());
}

}  // namespace
}  // namespace sorvel
