/*
 * Checks the global key path end to end against a running X server. A RecordingCapture installed
 * through Seam stands in for the screen region capture and logs each show and hiden call, while
 * Keyboard, a second X client, types through XTest. callsOf plays a case's keys followed by a
 * Control+Q marker, then waits for the marker's two calls, so whatever comes before them is
 * exactly what the keys caused. The table test sets the Escape grab for each case before playing
 * its keys, and the second test checks that a Control+Q grab already held by another grabber is
 * refused.
 */
#include "platform/Seam.h"
#include "platform/linux/X11KeyGrabber.h"
#include "shell/keys/GlobalKeys.h"
#include "voice/keyflow/ScreenRegionCapture.h"

#include <gtest/gtest.h>

#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>

using sorvel::GlobalKeyGrabber;
using sorvel::GlobalKeys;
using sorvel::ScreenRegionCapture;
using sorvel::Seam;

namespace {

// Logs each call as its name, in order, so a case can compare the whole sequence against its
// expected list.
struct RecordingCapture : ScreenRegionCapture {
    QStringList calls;
    void show() override { calls << "show"; }
    void hiden() override { calls << "hiden"; }
};

// Another X client typing through XTest, as the keyboard would.
class Keyboard {
  public:
    // With nullptr, XOpenDisplay uses the DISPLAY environment variable; a failure leaves display_
    // null, so callers must check isOpen before play.
    Keyboard() : display_(XOpenDisplay(nullptr)) {}
    ~Keyboard() {
        if (display_) {
            XCloseDisplay(display_);
        }
    }
    bool isOpen() const { return display_ != nullptr; }
    // "+Control_L" presses, "-Control_L" releases.
    void play(const QStringList& steps) {
        for (const QString& step : steps) {
            // The first character is the + or - sign and the rest must be a keysym name: "+q"
            // looks up "q", and "-Control_L" looks up "Control_L".
            const KeySym sym = XStringToKeysym(step.mid(1).toLatin1().constData());
            // A delay of 0 sends the event at once; True presses the key and False releases it.
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), step.startsWith('+') ? True : False,
                              0);
        }
        // Waits until the server has handled every queued event, so nothing from one case is still
        // buffered when the next wait starts.
        XSync(display_, False);
    }

  private:
    Display* display_;
};

// Plays the keys, then a Control+Q tap as a marker: once the marker's two calls have arrived, every call that
// the keys caused has arrived before them.
QStringList callsOf(Keyboard& keyboard, RecordingCapture& capture, const QStringList& keys) {
    capture.calls.clear();
    keyboard.play(keys);
    keyboard.play({"+Control_L", "+q", "-q", "-Control_L"});
    // Only the last two entries are checked, so any calls the keys caused can arrive first without
    // ending the wait early.
    const bool markerSeen = QTest::qWaitFor(
        [&] {
            return capture.calls.size() >= 2 &&
                   capture.calls.mid(capture.calls.size() - 2) == QStringList{"show", "show"};
        },
        5000);
    // The joined keys identify the case when the marker never arrives within 5000 ms.
    EXPECT_TRUE(markerSeen) << qPrintable(keys.join(' '));
    // Drops the marker's two entries and leaves only the calls caused by the keys.
    return capture.calls.mid(0, capture.calls.size() - 2);
}

}  // namespace

TEST(GlobalKeys, TheKeyTableThroughTheRealGrab) {
    auto& capture = Seam<ScreenRegionCapture>::install(std::make_unique<RecordingCapture>());
    auto& grabber = Seam<GlobalKeyGrabber>::install(std::make_unique<sorvel::X11KeyGrabber>());
    // The key monitors have to be installed before any typing, or no call would reach the capture.
    ASSERT_TRUE(GlobalKeys::shared()->installKeyMonitors());
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.isOpen());

    struct Case {
        const char* name;
        bool escapeGrabbed;
        QStringList keys;
        QStringList calls;
    };
    const Case cases[] = {
        {"Control+Q down and up", false, {"+Control_L", "+q", "-q", "-Control_L"}, {"show", "show"}},
        {"Control released before Q", false, {"+Control_L", "+q", "-Control_L", "-q"}, {"show"}},
        {"Control+Shift+Q",
         false,
         {"+Control_L", "+Shift_L", "+q", "-q", "-Shift_L", "-Control_L"},
         {"show", "show"}},
        {"Control+Alt+Q",
         false,
         {"+Control_L", "+Alt_L", "+q", "-q", "-Alt_L", "-Control_L"},
         {"show", "show"}},
        {"Control+Q with Num Lock on",
         false,
         {"+Num_Lock", "-Num_Lock", "+Control_L", "+q", "-q", "-Control_L", "+Num_Lock", "-Num_Lock"},
         {"show", "show"}},
        {"Control+Q with Caps Lock on",
         false,
         {"+Caps_Lock", "-Caps_Lock", "+Control_L", "+q", "-q", "-Control_L", "+Caps_Lock", "-Caps_Lock"},
         {"show", "show"}},
        {"Q alone", false, {"+q", "-q"}, {}},
        {"Control alone", false, {"+Control_L", "-Control_L"}, {}},
        {"Esc while the selector holds it", true, {"+Escape", "-Escape"}, {"hiden", "hiden"}},
        {"Shift+Esc while the selector holds it",
         true,
         {"+Shift_L", "+Escape", "-Escape", "-Shift_L"},
         {"hiden", "hiden"}},
        {"Control+Esc while the selector holds it",
         true,
         {"+Control_L", "+Escape", "-Escape", "-Control_L"},
         {"hiden", "hiden"}},
        {"Esc with no selector shown", false, {"+Escape", "-Escape"}, {}},
    };
    for (const Case& c : cases) {
        // Grabbed cases expect two hiden calls for one Escape tap; the ungrabbed Escape case
        // expects none.
        if (c.escapeGrabbed) {
            ASSERT_TRUE(grabber.grab(GlobalKeyGrabber::Key::Escape));
        } else {
            grabber.release(GlobalKeyGrabber::Key::Escape);
        }
        EXPECT_EQ(callsOf(keyboard, capture, c.keys), c.calls) << c.name;
    }
}

TEST(GlobalKeys, AKeyHeldByAnotherProgramIsRefused) {
    sorvel::X11KeyGrabber other;
    // A separate grabber takes Control+Q first, so ours competes with a grab it does not own.
    ASSERT_TRUE(other.grab(GlobalKeyGrabber::Key::ControlQ));
    sorvel::X11KeyGrabber ours;
    EXPECT_FALSE(ours.grab(GlobalKeyGrabber::Key::ControlQ));
    EXPECT_FALSE(ours.isGrabbed(GlobalKeyGrabber::Key::ControlQ));
    // After the other grabber releases the key, the same grab succeeds, so the refusal came from
    // the held grab.
    other.release(GlobalKeyGrabber::Key::ControlQ);
    EXPECT_TRUE(ours.grab(GlobalKeyGrabber::Key::ControlQ));
}
