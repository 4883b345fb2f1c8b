#include "platform/Seam.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/XTestKeySynthesizer.h"
#include "support/PasteTargetProcess.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::test;

TEST(XTestKeySynthesizer, CtrlVPastesTheClipboardIntoAnotherClientAndReleasesEveryKey) {
    PasteTargetProcess target;
    ASSERT_TRUE(target.waitUntilReady());

    QtClipboard clipboard;
    XTestKeySynthesizer keys;
    ASSERT_TRUE(keys.isAvailable());
    const QString text = QString::fromUtf8("Grüße 你好, sorvel");
    ASSERT_TRUE(clipboard.setText(text));
    ASSERT_TRUE(keys.tap(SynthKey::V, SynthModifierControl));

    EXPECT_TRUE(target.waitForText(text)) << qPrintable(target.currentText());
    EXPECT_EQ(clipboardSeenByXclip(), text);
    EXPECT_EQ(keys.pressedKeyCount(), 0);

    // Delete removes one character; Return and Alt+Tab leave nothing held either.
    ASSERT_TRUE(keys.tap(SynthKey::BackSpace, SynthModifierNone));
    EXPECT_TRUE(target.waitForText(text.chopped(1))) << qPrintable(target.currentText());
    ASSERT_TRUE(keys.tap(SynthKey::Return, SynthModifierNone));
    ASSERT_TRUE(keys.tap(SynthKey::Tab, SynthModifierAlt));
    EXPECT_EQ(keys.pressedKeyCount(), 0);
}

TEST(XTestKeySynthesizer, NoDisplayMeansNotTrusted) {
    XTestKeySynthesizer keys(":4747");  // no server listens there
    EXPECT_FALSE(keys.isAvailable());
    EXPECT_FALSE(keys.tap(SynthKey::V, SynthModifierControl));
    EXPECT_EQ(keys.pressedKeyCount(), 0);
}
