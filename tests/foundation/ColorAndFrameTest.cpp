/*
 * Checks the hex-colour parsers, the integer and random colour helpers, and the frame helpers that
 * read and move a widget's geometry. Colours are compared as four integer channels through
 * expectColor, so a failure names the input text. The frame tests set a QWidget's geometry
 * directly and then check edges, corners and centres with y growing downwards, and how each setter
 * shifts the widget while keeping its size.
 */
#include "foundation/ColorHex.h"
#include "foundation/ViewFrame.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>

using namespace sorvel;

namespace {
// Plain channel values, so that one expectation per channel shows exactly which channel differs.
struct Rgba {
    int r, g, b, a;
};
Rgba rgba(const QColor& color) {
    return {color.red(), color.green(), color.blue(), color.alpha()};
}
// The text is streamed into every expectation so the failing row of a table loop can be
// identified.
void expectColor(const QColor& color, Rgba expected, const char* text) {
    const Rgba got = rgba(color);
    EXPECT_EQ(got.r, expected.r) << text;
    EXPECT_EQ(got.g, expected.g) << text;
    EXPECT_EQ(got.b, expected.b) << text;
    EXPECT_EQ(got.a, expected.a) << text;
}
// kClear is what the table expects from the lenient parser for text it cannot use, and kWhite is
// the strict parser's fallback.
const Rgba kClear{0, 0, 0, 0};
const Rgba kWhite{255, 255, 255, 255};
}  // namespace

TEST(ColorHex, LenientAndStrictRules) {
    struct Case {
        const char* text;
        Rgba lenient;
        Rgba strict;
    };
    // Each row gives both parsers' expected results. The strict parser accepts only a leading '#'
    // with six hex digits. The lenient one also takes no prefix, "0x" and surrounding whitespace,
    // but needs six digits. In "12G456" and "1G3456" a bad character spoils only its own pair, so
    // "1G" gives 0x01 and "G4" gives 0.
    const Case cases[] = {
        {"#FF8800", {255, 136, 0, 255}, {255, 136, 0, 255}},
        {"ff8800", {255, 136, 0, 255}, kWhite},
        {"0xff8800", {255, 136, 0, 255}, kWhite},
        {" #ff8800\n", {255, 136, 0, 255}, kWhite},
        {"0x1a2B3c", {0x1A, 0x2B, 0x3C, 255}, kWhite},
        {"#1a2B3c", {0x1A, 0x2B, 0x3C, 255}, {0x1A, 0x2B, 0x3C, 255}},
        {"12G456", {0x12, 0, 0x56, 255}, kWhite},
        {"1G3456", {0x01, 0x34, 0x56, 255}, kWhite},
        {"#12345", kClear, kWhite},
        {"#FFF", kClear, kWhite},
        {"#FF88001", kClear, kWhite},
        {"", kClear, kWhite},
    };
    for (const Case& c : cases) {
        expectColor(colorWithHexString(c.text), c.lenient, c.text);
        expectColor(mm_colorWithHexString(c.text), c.strict, c.text);
    }
}

TEST(ColorHex, AlphaAndIntegerComponents) {
    // With an alpha argument the strict parser keeps the RGB channels and sets alpha to 0.5.
    // name() prints only RGB, so colour and alpha are checked separately.
    const QColor halfBlue = mm_colorWithHexString("#0861d4", 0.5);
    EXPECT_EQ(halfBlue.name(), "#0861d4");
    EXPECT_NEAR(halfBlue.alphaF(), 0.5, 1e-4);
    // Without '#' the strict parser still returns white, even when an alpha is given.
    expectColor(mm_colorWithHexString("0861D4", 0.5), kWhite, "0861D4");
    expectColor(mm_colorWithIntR(255, 128, 0), {255, 128, 0, 255}, "ints");
    EXPECT_NEAR(mm_colorWithIntR(1, 2, 3, 0.25).alphaF(), 0.25, 1e-4);
}

TEST(ColorHex, RandomColoursAreLightInHundredths) {
    for (int draw = 0; draw < 200; ++draw) {
        const QColor color = mm_randomColor();
        // Each channel must be a whole number of hundredths from 0.61 to 1.0. QColor's 16-bit
        // channel storage keeps the round trip within the 1e-2 tolerance: 0.61 becomes
        // 39976/65535, which is 60.9995 hundredths.
        for (const double component : {color.redF(), color.greenF(), color.blueF()}) {
            const double hundredths = component * 100;
            EXPECT_NEAR(hundredths, std::round(hundredths), 1e-2);
            EXPECT_GE(std::round(hundredths), 61);
            EXPECT_LE(std::round(hundredths), 100);
        }
        EXPECT_EQ(color.alpha(), 255);
    }
}

TEST(ViewFrame, EdgesAndCornersWithYGrowingDownwards) {
    QWidget view;
    // Geometry (10, 20, 100, 50) gives right 10+100 = 110, bottom 20+50 = 70 and centre (60, 45).
    view.setGeometry(10, 20, 100, 50);
    EXPECT_EQ(frame::top(&view), 20);
    EXPECT_EQ(frame::bottom(&view), 70);
    EXPECT_EQ(frame::right(&view), 110);
    EXPECT_EQ(frame::center(&view), QPointF(60, 45));
    EXPECT_EQ(frame::leftBottom(&view), QPointF(10, 70));
    EXPECT_EQ(frame::bottomRight(&view), QPointF(110, 70));
    EXPECT_EQ(frame::minX(&view), 10);

    // setTopRight(200, 300) keeps width 100, so x becomes 200-100 = 100 and y becomes 300.
    frame::setTopRight(&view, {200, 300});
    EXPECT_EQ(view.geometry(), QRect(100, 300, 100, 50));
    // setBottom(100) moves the widget to y = 100-50 = 50 without changing its height.
    frame::setBottom(&view, 100);
    EXPECT_EQ(view.geometry(), QRect(100, 50, 100, 50));
    frame::setRight(&view, 300);
    // setRight(300) sets x = 300-100 = 200, then setHeight grows the widget to 80 while the top
    // stays at 50.
    frame::setHeight(&view, 80);
    EXPECT_EQ(view.geometry(), QRect(200, 50, 100, 80)) << "each setter keeps the other parts";
    // setLeftBottom(0, 100) puts the top at 100-80 = 20.
    frame::setLeftBottom(&view, {0, 100});
    EXPECT_EQ(view.geometry(), QRect(0, 20, 100, 80));
}

TEST(ViewFrame, WindowsCentreAndKeepTheirTopLeftWhileResizing) {
    QWidget window;
    window.setGeometry(0, 0, 400, 300);
    // Centring a 400x300 window on (300, 300) puts its top-left at (300-200, 300-150) = (100,
    // 150).
    frame::setCenterPoint(&window, {300, 300});
    EXPECT_EQ(window.geometry(), QRect(100, 150, 400, 300));

    QWidget home;
    home.setGeometry(200, 100, 800, 600);
    // home's centre is (600, 400), so the window moves to (400, 250).
    frame::setCenterX(&window, frame::centerX(&home));
    frame::setCenterY(&window, frame::centerY(&home));
    EXPECT_EQ(frame::centerPoint(&window), frame::centerPoint(&home));

    // Saving the corner and setting it back after setSize leaves the window at (400, 250) with the
    // new 500x120 size.
    const QPointF corner = frame::topLeft(&window);
    frame::setSize(&window, {500, 120});
    frame::setTopLeft(&window, corner);
    EXPECT_EQ(window.geometry(), QRect(400, 250, 500, 120));
}
