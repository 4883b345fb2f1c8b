// The multi-screen snip on the offscreen screen with a fake screen picture: the selection and its cut-out at
// 1x and 2x, the magnifier's place and picture, and how a snip starts and ends.
#include "fakes/FakeScreenGrabber.h"
#include "platform/Seam.h"
#include "support/TestEnvironment.h"
#include "translate/snip/Snip.h"
#include "translate/snip/SnipFocusView.h"
#include "translate/snip/SnipGeometry.h"
#include "translate/snip/SnipViewController.h"
#include "translate/snip/SnipWindow.h"
#include "translate/snip/SnipWindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <optional>
#include <vector>

namespace sorvel {
namespace {

using test::FakeScreenGrabber;

// The primary screen's frame in points; the drag cases size their expected pictures from it and
// place one drag at its bottom-right corner.
QRect screenFrame() {
    return QGuiApplication::primaryScreen()->geometry();
}

// Both sides of every picture comparison pass through this, so they are compared in one pixel
// format and at a device pixel ratio of 1.
QImage rgb(const QImage& image) {
    QImage converted = image.convertToFormat(QImage::Format_RGB32);
    converted.setDevicePixelRatio(1);
    return converted;
}

// Each test installs a fresh fake grabber, and TearDown stops the shared snip so that windows or a
// completion left by one test cannot reach the next.
class SnipTest : public testing::Test {
  protected:
    // The seam owns the fake; the pointer kept here lets tests set the picture's ratio and count
    // grabs.
    void SetUp() override { grabber = &Seam<ScreenGrabber>::install(std::make_unique<FakeScreenGrabber>()); }
    void TearDown() override { Snip::shared()->stop(); }

    // Completions are recorded in order; a null image is how a snip that ended without a selection
    // reports.
    void start() {
        Snip::shared()->startWithCompletion([this](const QImage& image) { completions.push_back(image); });
    }
    // Precondition: a snip is running, since its window controllers are dropped once it ends.
    SnipViewController* view() const {
        return Snip::shared()->windowControllers().front()->snipViewController();
    }

  public:
    // Moves the pointer to a global position and hands the event to the snip window under it, as the
    // windowing system does (so the program's event monitors see it too).
    void mouse(QEvent::Type type, QPoint global, Qt::MouseButton button = Qt::NoButton) {
        QCursor::setPos(global);
        QWindow* window = view()->window()->windowHandle();
        // The event goes in the window's own coordinates: a window at (800, 0) turns the global
        // (1200, 300) into (400, 300).
        const QPoint local = global - window->position();
        if (type == QEvent::MouseButtonPress) {
            QTest::mousePress(window, button, Qt::NoModifier, local);
        } else if (type == QEvent::MouseButtonRelease) {
            QTest::mouseRelease(window, button, Qt::NoModifier, local);
        } else {
            QTest::mouseMove(window, local);
        }
    }

  protected:
    void drag(QPoint from, QPoint to) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton);
    }

    FakeScreenGrabber* grabber = nullptr;
    std::vector<QImage> completions;
};

// The frame is 100 x 132 and keeps 17 points from the pointer, so (400, 300) gives x 400 − 17 −
// 100 = 283 and y 300 + 17 = 317. Below holds while the bottom stays 17 clear: y 434 ends at 434 +
// 17 + 132 = 583 = 600 − 17, but 435 would not, so the frame goes above, to y 286, and here to the
// pointer's right.
TEST(SnipGeometry, TheMagnifierSitsBesideThePointerInsideTheScreen) {
    const QSize window(800, 600);
    struct Case {
        const char* where;
        QPoint pointer;
        QRect frame;
    };
    const std::vector<Case> cases = {
        {"middle: below and to the left", {400, 300}, {283, 317, 100, 132}},
        {"bottom-left corner: above and to the right", {0, 600}, {17, 451, 100, 132}},
        {"bottom-right corner: above and to the left", {800, 600}, {683, 451, 100, 132}},
        {"top-left corner: below and to the right", {0, 0}, {17, 17, 100, 132}},
        {"top-right corner: below and to the left", {800, 0}, {683, 17, 100, 132}},
        {"just too low for below", {400, 435}, {417, 286, 100, 132}},
        {"lowest place that stays below", {400, 434}, {283, 451, 100, 132}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnipGeometry::focusViewFrame(c.pointer, window), c.frame) << c.where;
    }
}

// The square is 20 x 20 pixels centred on the pointer, so (400, 300) takes 390 to 409 on each
// axis; at (0, 0) it spans −10 to 9, so its pixels beyond the screen's left edge read black.
TEST(SnipGeometry, TheMagnifiedSquareIsBlackBeyondTheScreensEdge) {
    QImage picture = FakeScreenGrabber::gradient({800, 600});
    const QImage inside = SnipGeometry::focusImage(picture, {400, 300});
    EXPECT_EQ(rgb(inside), rgb(picture.copy(390, 290, 20, 20)));

    const QImage corner = SnipGeometry::focusImage(picture, {0, 0});
    ASSERT_EQ(corner.size(), QSize(20, 20));
    EXPECT_EQ(corner.pixel(9, 9), qRgb(0, 0, 0));
    EXPECT_EQ(corner.pixel(9, 15), qRgb(0, 0, 0));
    EXPECT_EQ(rgb(corner.copy(10, 10, 10, 10)), rgb(picture.copy(0, 0, 10, 10)));

    // At ratio 2 the pointer's points double to pixels and the square to 40 x 40, around pixel
    // (1600, 1200).
    picture = FakeScreenGrabber::gradient({1600, 1200});
    picture.setDevicePixelRatio(2);
    const QImage sharp = SnipGeometry::focusImage(picture, {800, 600});
    EXPECT_EQ(rgb(sharp), rgb(picture.copy(1580, 1180, 40, 40)));
}

// A selection counts both end points, so 100 to 104 is 5 wide, while a click or a drag 4 points
// wide ends with a null picture. (204, 160) to (100, 100) is normalised to 105 x 61, and a drag
// past the corner is cut at the screen's edge, leaving 10 x 10.
TEST_F(SnipTest, ADragCutsTheFrozenPictureAtTheScreensPixels) {
    struct Case {
        QPoint from, to;
        int ratio;
        std::optional<QRect> points;  // none: the snip ends without a picture
    };
    const QRect screen = screenFrame();
    const QPoint corner = screen.bottomRight();
    const std::vector<Case> cases = {
        {{100, 100}, {100, 100}, 1, std::nullopt},              // a click
        {{100, 100}, {103, 110}, 1, std::nullopt},              // 4 points wide
        {{100, 100}, {104, 104}, 1, QRect(100, 100, 5, 5)},     // 5 x 5 points
        {{100, 100}, {104, 104}, 2, QRect(100, 100, 5, 5)},     // 10 x 10 pixels
        {{204, 160}, {100, 100}, 1, QRect(100, 100, 105, 61)},  // upwards to the left
        {corner - QPoint(9, 9), corner + QPoint(50, 50), 1, QRect(corner - QPoint(9, 9), QSize(10, 10))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << ","
                                        << c.to.y() << " at " << c.ratio << "x");
        // The ratio must be set before start(), since the screens are grabbed when the snip starts
        // and the drag cuts that frozen picture.
        grabber->ratio = c.ratio;
        completions.clear();
        start();
        drag(c.from, c.to);
        // One completion per snip, picture or not, and by then the snip has ended and dropped its
        // window controllers.
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_FALSE(Snip::shared()->isSnapshotting());
        EXPECT_TRUE(Snip::shared()->windowControllers().empty());
        if (!c.points) {
            EXPECT_TRUE(completions[0].isNull());
            continue;
        }
        // The selection scaled to pixels: (100, 100, 5, 5) at 2x becomes (200, 200, 10, 10).
        const QRect pixels(c.points->topLeft() * c.ratio, c.points->size() * c.ratio);
        ASSERT_EQ(completions[0].size(), pixels.size());
        EXPECT_EQ(rgb(completions[0]),
                  rgb(FakeScreenGrabber::gradient(screen.size() * c.ratio).copy(pixels)));
    }
}

TEST_F(SnipTest, TheMagnifierFollowsThePointerWithItsCoordinatesAndTheSelectionsSize) {
    const QRect screen = screenFrame();
    // The pointer is placed before start() because the magnifier is expected to be showing at
    // once, with no move yet.
    QCursor::setPos(screen.center());
    start();
    SnipFocusView* focus = view()->focusView();
    EXPECT_TRUE(focus->isVisible());
    EXPECT_EQ(Snip::shared()->currentMainWindowController(),
              Snip::shared()->windowControllers().front().get());

    mouse(QEvent::MouseMove, {0, 250});
    EXPECT_EQ(focus->locationTextField()->text(), "坐标: (0, 250)");
    EXPECT_EQ(focus->sizeTextFiled()->text(), "尺寸: (0, 0)");
    EXPECT_EQ(focus->geometry(), SnipGeometry::focusViewFrame({0, 250}, screen.size()));
    mouse(QEvent::MouseMove, {300, 0});
    EXPECT_EQ(focus->locationTextField()->text(), "坐标: (300, 0)");

    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {149, 119});
    // Both ends count: 149 − 100 + 1 = 50 wide and 119 − 100 + 1 = 20 high, the same rectangle the
    // selection view takes.
    EXPECT_EQ(focus->sizeTextFiled()->text(), "尺寸: (50, 20)");
    EXPECT_EQ(view()->rectView()->geometry(), QRect(100, 100, 50, 20));
    const QImage magnified = focus->imageView()->pixmap().toImage();
    // The magnified square is centred on the pointer, so it starts at (149 − 10, 119 − 10).
    EXPECT_EQ(rgb(magnified), rgb(FakeScreenGrabber::gradient(screen.size()).copy(139, 109, 20, 20)));
}

// A second start while one runs keeps the windows and grabs no screen again but swaps in the new
// completion; nullptr keeps the current one, and the first is never called.
TEST_F(SnipTest, StartingTwiceKeepsOneSetOfWindowsAndCallsOneCompletion) {
    start();
    const SnipWindow* first = Snip::shared()->windowControllers().front()->window();
    std::vector<QString> calls;
    Snip::shared()->startWithCompletion([&](const QImage&) { calls.push_back("second"); });
    Snip::shared()->startWithCompletion(nullptr);  // keeps the second one
    EXPECT_EQ(Snip::shared()->windowControllers().size(), QGuiApplication::screens().size());
    EXPECT_EQ(Snip::shared()->windowControllers().front()->window(), first);
    EXPECT_EQ(grabber->grabCount, static_cast<int>(QGuiApplication::screens().size()));

    drag({10, 10}, {60, 60});
    EXPECT_EQ(calls, std::vector<QString>{"second"});
    EXPECT_TRUE(completions.empty());
    // Stopping after the snip has finished must not call the completion again.
    Snip::shared()->stop();  // nothing runs any more: no second call
    EXPECT_EQ(calls.size(), 1u);
}

// Each way of cancelling ends the snip with exactly one null picture and frees its windows; a
// later start grabs every screen afresh.
TEST_F(SnipTest, EscapeOrARightClickCancelsAndANewSnipStartsFresh) {
    using Cancel = std::function<void(SnipTest&)>;
    const std::vector<std::pair<const char*, Cancel>> cancels = {
        {"Escape",
         [](SnipTest&) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(Snip::shared()->windowControllers().front()->window(), &escape);
         }},
        {"right click",
         [](SnipTest& test) {
             test.mouse(QEvent::MouseButtonPress, {50, 50}, Qt::RightButton);
         }},
        {"screen change", [](SnipTest&) { Snip::shared()->screenChanged("a screen was added"); }},
    };
    for (const auto& [name, cancel] : cancels) {
        SCOPED_TRACE(name);
        completions.clear();
        start();
        QPointer<SnipWindow> window = Snip::shared()->windowControllers().front()->window();
        cancel(*this);
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_TRUE(completions[0].isNull());
        EXPECT_FALSE(Snip::shared()->isSnapshotting());
        // The window may only be scheduled for deletion when the snip ends, so deferred deletions
        // are flushed before the guarded pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
    const int grabs = grabber->grabCount;
    start();
    EXPECT_TRUE(Snip::shared()->isSnapshotting());
    EXPECT_EQ(grabber->grabCount, grabs + static_cast<int>(QGuiApplication::screens().size()));
}

// Two screens side by side, as the offscreen platform makes them from a configuration file.
constexpr const char* kTwoScreens = R"({"screens": [
    {"name": "left", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "dpr": 1},
    {"name": "right", "x": 800, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "dpr": 1}]})";

// Runs the current test again in a child process whose offscreen platform has two screens; true when it
// passed there.
bool passesOnTwoScreens() {
    // The directory and its file are removed when this function returns, after the child has
    // finished with them.
    QTemporaryDir folder;
    QFile config(folder.filePath("two-screens.json"));
    if (!config.open(QIODevice::WriteOnly) || config.write(kTwoScreens) < 0) {
        return false;
    }
    config.close();
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SORVEL_TEST_OFFSCREEN_CONFIG", config.fileName());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The child is this same program filtered to the running test, so its body runs again, this
    // time on two screens.
    child.start(QCoreApplication::applicationFilePath(),
                {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    // 120000 ms is two minutes; a timeout, a crash or a non-zero exit code all count as failure.
    return child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit &&
           child.exitCode() == 0;
}

TEST_F(SnipTest, OnTwoScreensTheMagnifierFollowsThePointerAndADragStaysOnItsScreen) {
    if (QGuiApplication::screens().size() < 2) {
        EXPECT_TRUE(passesOnTwoScreens());
        return;
    }
    QCursor::setPos({400, 300});
    start();
    const auto& controllers = Snip::shared()->windowControllers();
    ASSERT_EQ(controllers.size(), 2u);
    SnipViewController* left = controllers[0]->snipViewController();
    SnipViewController* right = controllers[1]->snipViewController();
    EXPECT_EQ(controllers[1]->window()->geometry(), QRect(800, 0, 800, 600));
    // The pointer set at (400, 300) lies on the left screen, so its window starts as the main one.
    EXPECT_EQ(Snip::shared()->currentMainWindowController(), controllers[0].get());
    EXPECT_TRUE(left->focusView()->isVisible());
    EXPECT_FALSE(right->focusView()->isVisible());

    // Over to the right screen: its window takes the magnifier and the focus.
    QCursor::setPos({1200, 300});
    QTest::mouseMove(controllers[1]->window()->windowHandle(), {400, 300});
    EXPECT_EQ(Snip::shared()->currentMainWindowController(), controllers[1].get());
    EXPECT_FALSE(left->focusView()->isVisible());
    EXPECT_TRUE(right->focusView()->isVisible());
    // The coordinates shown are on the pointer's own screen, not the global (1200, 300).
    EXPECT_EQ(right->focusView()->locationTextField()->text(), "坐标: (400, 300)");

    // A drag that begins on the left screen and ends on the right one is cut at the left screen's edge.
    QWindow* leftWindow = controllers[0]->window()->windowHandle();
    QCursor::setPos({700, 300});
    QTest::mousePress(leftWindow, Qt::LeftButton, Qt::NoModifier, {700, 300});
    QCursor::setPos({1000, 400});
    QTest::mouseMove(leftWindow, {1000, 400});
    // The x end, 1000, is held to the left screen's last column, 799, giving a width of 800 − 700
    // = 100; the height counts both ends, 400 − 300 + 1 = 101.
    EXPECT_EQ(left->targetRect(), QRect(700, 300, 100, 101));
    QTest::mouseRelease(leftWindow, Qt::LeftButton, Qt::NoModifier, {1000, 400});
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(rgb(completions[0]), rgb(FakeScreenGrabber::gradient({800, 600}).copy(700, 300, 100, 101)));
}

// Writes a snip window with a selection and the magnifier to <build>/tests/screenshots/.
TEST_F(SnipTest, Screenshot) {
    // There is no release, so the window is grabbed with both the selection and the magnifier
    // showing.
    QCursor::setPos({300, 200});
    start();
    mouse(QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {520, 330});
    const QImage shot = Snip::shared()->windowControllers().front()->window()->grab().toImage();
    const QString folder = test::screenshotFolder();
    EXPECT_TRUE(shot.save(folder + "/snip-magnifier.png"));
}

}  // namespace
}  // namespace sorvel
