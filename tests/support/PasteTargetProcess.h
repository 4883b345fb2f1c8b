#pragma once

#include <QProcess>
#include <QStringList>
#include <QTest>

namespace sorvel::test {

// The paste-target helper program (another X client with a focused text field), run for one test.
class PasteTargetProcess {
  public:
    PasteTargetProcess() {
        process_.setProgram(QStringLiteral(SORVEL_PASTE_TARGET));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            while (process_.canReadLine())
                lines_ << QString::fromUtf8(process_.readLine()).chopped(1);
        });
        process_.start();
    }
    ~PasteTargetProcess() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(1000);
    }

    // Waits until the field has the keyboard focus.
    bool waitUntilReady() {
        return QTest::qWaitFor([this] { return lines_.contains("ready"); }, 10000);
    }
    // Waits (running our event loop, which serves the clipboard) until the field shows `text`.
    bool waitForText(const QString& text, int ms = 5000) {
        return QTest::qWaitFor([&] { return currentText() == text; }, ms);
    }
    QString currentText() const {
        for (auto it = lines_.crbegin(); it != lines_.crend(); ++it) {
            if (it->startsWith("text:"))
                return it->mid(5);
        }
        return {};
    }

  private:
    QProcess process_;
    QStringList lines_;
};

// The CLIPBOARD selection as another client (xclip) reads it; runs our event loop while it asks.
inline QString clipboardSeenByXclip() {
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    (void)QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 5000);
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

}  // namespace sorvel::test
