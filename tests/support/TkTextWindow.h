#pragma once

#include "support/HelperProcess.h"

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTest>

namespace sorvel::test {

// The size of a Tk text window's field in characters, and its font's size.
struct TkTextLayout {
    int columns = 40;
    int rows = 3;
    int fontSize = 16;
};

// A Tk text window (another X client, run by `wish`) that holds a line of words. Tk takes the PRIMARY
// selection once, at its first selection, and keeps it for every later one without announcing it again.
// Above the text lies a bar that moves the window when dragged, as a title bar does.
class TkTextWindow {
  public:
    explicit TkTextWindow(const QString& words, TkTextLayout layout = {}) {
        wish_.start("wish");
        wish_.write(QStringLiteral(R"(
wm geometry . +50+50
label .bar -text "drag to move" -background grey70
text .t -font {Courier %2} -width %3 -height %4
pack .bar -fill x
pack .t
.t insert end {%1}
bind .bar <ButtonPress-1> {set grab [list %X %Y [winfo rootx .] [winfo rooty .]]}
bind .bar <B1-Motion> {
    lassign $grab x y left top
    wm geometry . +[expr {$left + %X - $x}]+[expr {$top + %Y - $y}]
}
# Answers "area <word>" with the word's box on the screen: "area <word> x y width height".
proc area {word} {
    set start [.t search -exact $word 1.0]
    set first [.t bbox $start]
    set last [.t bbox "$start + [expr {[string length $word] - 1}] chars"]
    set x [expr {[winfo rootx .t] + [lindex $first 0]}]
    set y [expr {[winfo rooty .t] + [lindex $first 1]}]
    set right [expr {[winfo rootx .t] + [lindex $last 0] + [lindex $last 2]}]
    puts "area $word $x $y [expr {$right - $x}] [lindex $first 3]"
    flush stdout
}
proc bar {} {
    puts "bar [expr {[winfo rootx .bar] + [winfo width .bar] / 2}] [expr {[winfo rooty .bar] + [winfo height .bar] / 2}]"
    flush stdout
}
update
puts ready
flush stdout
)")
                        .arg(words, QString::number(layout.fontSize), QString::number(layout.columns),
                             QString::number(layout.rows)));
    }
    // Tk keeps running after its input ends: it is told to.
    ~TkTextWindow() { wish_.write("exit\n"); }

    bool waitUntilReady() { return wish_.waitForLine("ready"); }
    // Where `word` is shown on the screen now; empty when Tk does not answer.
    QRect wordArea(const QString& word) {
        const QStringList parts = ask("area " + word).split(' ');
        if (parts.size() != 6)
            return {};
        return {parts[2].toInt(), parts[3].toInt(), parts[4].toInt(), parts[5].toInt()};
    }
    // The middle of the bar that moves the window.
    QPoint barCentre() {
        const QStringList parts = ask("bar").split(' ');
        return parts.size() == 3 ? QPoint(parts[1].toInt(), parts[2].toInt()) : QPoint();
    }

  private:
    QString ask(const QString& command) {
        const QString key = command.section(' ', 0, 0) + ' ';
        wish_.clearLines();
        wish_.write(command + '\n');
        QString answer;
        (void)QTest::qWaitFor(
            [&] {
                for (const QString& line : wish_.lines()) {
                    if (line.startsWith(key))
                        answer = line;
                }
                return !answer.isEmpty();
            },
            5000);
        return answer;
    }

    HelperProcess wish_;
};

}  // namespace sorvel::test
