/*
 * Checks how PortalAppearance picks dark or light. A color-scheme value of 1 or 2 from the desktop
 * portal settles the choice. A value of 0, or no portal at all, leaves it to the Window color of
 * the application palette. Each test starts a private session bus and, where a portal is wanted, a
 * mock portal script, which it then steers through control(). PaletteScope swaps the palette for
 * one scope, and the monitoring tests record the callbacks handed to startMonitoring.
 */
#include "platform/linux/PortalAppearance.h"
#include "support/PrivateDbus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusMessage>
#include <QPalette>
#include <QTest>

#include <optional>

using sorvel::PortalAppearance;
using sorvel::test::PrivateDbus;

namespace {

class PaletteScope {
  public:
    // Only the Window color changes, to a near-black or near-white value. The destructor puts back
    // the palette saved here, so one loop case cannot leak into the next.
    explicit PaletteScope(bool dark) : saved_(QApplication::palette()) {
        QPalette palette = saved_;
        palette.setColor(QPalette::Window, dark ? QColor("#202020") : QColor("#f0f0f0"));
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(saved_); }

  private:
    QPalette saved_;
};

// Sends a blocking call to the mock's test-only interface at the portal's bus name and object
// path. It returns true only when the mock answers with a normal reply rather than an error.
bool control(const PrivateDbus& bus, const QString& method, const QVariantList& args) {
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                       "org.sorvel.test.AppearanceControl", method);
    call.setArguments(args);
    return bus.connection().call(call).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

TEST(PortalAppearance, ThePortalsSchemeDecidesAndThePaletteFillsIn) {
    PrivateDbus bus;
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    ASSERT_TRUE(bus.startSessionMock("appearance_portal.py", "org.freedesktop.portal.Desktop"))
        << qPrintable(bus.error());
    struct Case {
        std::optional<uint> scheme;  // nothing: the portal has no such setting
        bool darkPalette;
        bool dark;
    };
    // Scheme 1 gives dark even with a light palette, and 2 gives light even with a dark one. For 0
    // and for no value, the expected result just follows darkPalette.
    const Case cases[] = {
        {1, false, true},  {2, true, false},           {0, true, true},
        {0, false, false}, {std::nullopt, true, true}, {std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        if (c.scheme) {
            ASSERT_TRUE(control(bus, "SetColorScheme", {QVariant::fromValue(*c.scheme)}));
        }
        PaletteScope palette(c.darkPalette);
        PortalAppearance appearance(bus.connection());
        EXPECT_EQ(appearance.prefersDark(), c.dark)
            << "scheme " << (c.scheme ? int(*c.scheme) : -1) << " dark palette " << c.darkPalette;
    }
}

TEST(PortalAppearance, WithoutAPortalThePaletteDecides) {
    PrivateDbus bus;
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    PortalAppearance appearance(bus.connection());
    EXPECT_EQ(appearance.readColorScheme(), std::nullopt);
    int changes = 0;
    // No mock runs here, so the palette is the only source of change. The count is checked right
    // after the palette switch with no waiting, so the callback must already have run by then.
    appearance.startMonitoring([&] { ++changes; });
    {
        PaletteScope palette(true);
        EXPECT_TRUE(appearance.prefersDark());
        EXPECT_GE(changes, 1);
    }
    EXPECT_FALSE(appearance.prefersDark());
}

TEST(PortalAppearance, AnnouncedSchemesAreFollowedAndOtherSettingsIgnored) {
    PrivateDbus bus;
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    ASSERT_TRUE(bus.startSessionMock("appearance_portal.py", "org.freedesktop.portal.Desktop"))
        << qPrintable(bus.error());
    ASSERT_TRUE(control(bus, "SetColorScheme", {QVariant::fromValue(2u)}));
    PaletteScope palette(true);
    PortalAppearance appearance(bus.connection());
    QList<bool> seen;
    appearance.startMonitoring([&] { seen << appearance.prefersDark(); });
    EXPECT_FALSE(appearance.prefersDark());

    ASSERT_TRUE(control(bus, "Announce", {"org.freedesktop.appearance", "accent-color"}));
    ASSERT_TRUE(control(bus, "SetColorScheme", {QVariant::fromValue(1u)}));
    // Announce goes out before the scheme change. The exact list of two true values checked below
    // shows that the accent-color announcement added no callback. The second true comes from
    // scheme 0 with the dark palette.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 5000));
    ASSERT_TRUE(
        control(bus, "SetColorScheme", {QVariant::fromValue(0u)}));  // no preference: the dark palette
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 5000));
    EXPECT_EQ(seen, (QList<bool>{true, true}));
    ASSERT_TRUE(control(bus, "SetColorScheme", {QVariant::fromValue(2u)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }, 5000));
    EXPECT_EQ(seen.last(), false);
}
