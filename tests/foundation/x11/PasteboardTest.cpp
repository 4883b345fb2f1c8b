/*
 * Checks on a live X display that text set through the clipboard helper can be read by another
 * process, xclip, and that setting an empty string returns false and leaves the clipboard with no
 * owner. The Qt clipboard backend is installed through Seam before the helper is called.
 */
#include "foundation/PasteboardHelpers.h"
#include "platform/Seam.h"
#include "platform/linux/QtClipboard.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>

using sorvel::mm_generalPasteboardSetString;

namespace {
struct XclipResult {
    int exitCode = -1;
    QString text;
};

// Reads the clipboard through xclip while our event loop keeps running, so that this process can answer
// xclip's request for the selection it owns.
XclipResult readClipboardWithXclip() {
    QProcess xclip;
    QSignalSpy finished(&xclip, &QProcess::finished);
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    // The spy's wait runs the event loop, unlike a blocking waitForFinished, so this process can
    // answer xclip. After 20 seconds xclip is killed and the default result is returned: exit code
    // -1 and no text.
    if (!finished.wait(20000)) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    return {xclip.exitCode(), QString::fromUtf8(xclip.readAllStandardOutput())};
}
}  // namespace

TEST(Pasteboard, TextIsReadableByOtherClientsAndAnEmptyTextLeavesTheClipboardEmpty) {
    sorvel::Seam<sorvel::Clipboard>::install(std::make_unique<sorvel::QtClipboard>());
    EXPECT_TRUE(mm_generalPasteboardSetString("粘贴 the text"));
    const XclipResult written = readClipboardWithXclip();
    EXPECT_EQ(written.exitCode, 0);
    EXPECT_EQ(written.text, "粘贴 the text");

    EXPECT_FALSE(mm_generalPasteboardSetString(""));
    const XclipResult cleared = readClipboardWithXclip();
    // xclip exits non-zero when it finds no owner of the clipboard selection.
    EXPECT_NE(cleared.exitCode, 0) << "nobody owns the clipboard: " << cleared.text.toStdString();
    EXPECT_TRUE(cleared.text.isEmpty());
}
