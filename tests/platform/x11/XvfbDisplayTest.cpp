#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

// The X11 test executables run on a private Xvfb with the xcb platform: a real window maps and shows.
TEST(XvfbDisplay, ARealWindowIsMappedAndCanBeCaptured) {
    EXPECT_EQ(QGuiApplication::platformName(), "xcb");
    QLabel label("Sorvel");
    label.setStyleSheet("background: #ff0000; color: white;");
    label.resize(120, 40);
    label.move(10, 10);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    QTest::qWait(100);
    const QImage shot = label.screen()->grabWindow(0, 20, 20, 4, 4).toImage();
    EXPECT_EQ(QColor(shot.pixel(1, 1)).red(), 255);
}
