#pragma once

#include "support/HelperProcess.h"

#include <QProcess>
#include <QStringList>
#include <QTest>

namespace sorvel::test {

// The paste-target helper program (another X client with a focused text field), run for one test.
class PasteTargetProcess {
  public:
    PasteTargetProcess() { helper_.start(QStringLiteral(SORVEL_PASTE_TARGET)); }

    // Waits until the field has the keyboard focus.
    bool waitUntilReady() { return helper_.waitForLine("ready"); }
    // Waits (running our event loop, which serves the clipboard) until the field shows `text`.
    bool waitForText(const QString& text, int ms = 5000) {
        return QTest::qWaitFor([&] { return currentText() == text; }, ms);
    }
    QString currentText() const {
        const QStringList& lines = helper_.lines();
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            if (it->startsWith("text:"))
                return it->mid(5);
        }
        return {};
    }

  private:
    HelperProcess helper_;
};

// The CLIPBOARD selection as another client (xclip) reads it; runs our event loop while it asks.
inline QString clipboardSeenByXclip() {
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    (void)QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 5000);
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

}  // namespace sorvel::test
