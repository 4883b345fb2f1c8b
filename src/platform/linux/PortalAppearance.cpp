/*
 * Finds whether the desktop prefers a dark appearance. It asks the freedesktop settings portal
 * over D-Bus for its color-scheme setting, and uses the lightness of the application palette's
 * window colour when the portal gives neither 1 nor 2. prefersDark asks the portal on its first
 * call only and caches the answer in colorScheme_. startMonitoring keeps that cache current from
 * the portal's SettingChanged signal. It also reports palette changes through the same callback
 * while the portal names no preference. readColorScheme blocks the calling thread for up to
 * kReadTimeoutMs.
 */
#include "platform/linux/PortalAppearance.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace sorvel {

namespace {
const char* const kService = "org.freedesktop.portal.Desktop";
const char* const kPath = "/org/freedesktop/portal/desktop";
const char* const kInterface = "org.freedesktop.portal.Settings";
const char* const kNamespace = "org.freedesktop.appearance";
const char* const kKey = "color-scheme";
constexpr uint kPrefersDark = 1;
constexpr uint kPrefersLight = 2;
// The portal answers at once when it runs; a desktop without one must not hold the start-up for long.
constexpr int kReadTimeoutMs = 1000;

// Read() wraps the value in one variant more than the signal does; unwrap every level.
std::optional<uint> schemeFrom(QVariant value) {
    // The type-id check stops the loop at the first value that is not itself a QDBusVariant, so a
    // nested reply such as variant(variant(1)) takes two turns to reach 1.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    bool ok = false;
    // A value that does not convert to an unsigned integer yields nothing, which prefersDark
    // treats like no preference.
    const uint scheme = value.toUInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return scheme;
}
}  // namespace

PortalAppearance::PortalAppearance(QDBusConnection bus) : bus_(std::move(bus)) {}

std::optional<uint> PortalAppearance::readColorScheme() const {
    if (!bus_.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Read");
    call << QString(kNamespace) << QString(kKey);
    // A blocking call; a service that does not answer costs at most kReadTimeoutMs.
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kReadTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return schemeFrom(reply.arguments().first());
}

bool PortalAppearance::paletteIsDark() {
    // Without a QGuiApplication there is no palette to read, so light is assumed.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return false;
    }
    // Lightness runs from 0 to 255, and anything below the midpoint counts as dark: a window
    // colour of lightness 40 gives dark, and one of 200 gives light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool PortalAppearance::prefersDark() {
    // read_ marks that the portal was asked, so a failed read (nullopt) is not repeated on every
    // call.
    if (!read_) {
        colorScheme_ = readColorScheme();
        read_ = true;
    }
    if (colorScheme_ == kPrefersDark) {
        return true;
    }
    if (colorScheme_ == kPrefersLight) {
        return false;
    }
    // A stored 0, any unknown value and no answer at all fall through to the palette.
    return paletteIsDark();
}

void PortalAppearance::startMonitoring(std::function<void()> changed) {
    changed_ = std::move(changed);
    if (bus_.isConnected()) {
        // The "ssv" signature lets only SettingChanged signals of the form namespace, key and
        // variant reach the slot.
        bus_.connect(kService, kPath, kInterface, "SettingChanged", "ssv", this,
                     SLOT(onSettingChanged(QDBusMessage)));
    }
    // The filter on the application object is what lets ApplicationPaletteChange reach
    // eventFilter.
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

void PortalAppearance::onSettingChanged(const QDBusMessage& signal) {
    const QVariantList args = signal.arguments();
    // Other settings announced through the same signal are ignored.
    if (args.size() != 3 || args[0].toString() != kNamespace || args[1].toString() != kKey) {
        return;
    }
    // The signal carries the new value itself, so the cache is replaced without another Read.
    // Setting read_ keeps prefersDark from overwriting it.
    colorScheme_ = schemeFrom(args[2]);
    read_ = true;
    if (changed_) {
        changed_();
    }
}

bool PortalAppearance::eventFilter(QObject* watched, QEvent* event) {
    // The palette only decides while the portal states no preference.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange &&
        colorScheme_ != kPrefersDark && colorScheme_ != kPrefersLight && changed_) {
        changed_();
    }
    // The event is passed on and never swallowed.
    return QObject::eventFilter(watched, event);
}

}  // namespace sorvel
