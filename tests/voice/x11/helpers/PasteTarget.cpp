// Another X client with a text field, for paste tests: it takes the focus, prints "ready", then prints
// "text:<content>" whenever its text changes. It ends when its standard input closes or after 60 s.
#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLineEdit field;
    field.setWindowTitle("paste target");
    field.resize(400, 40);
    field.move(50, 50);
    QObject::connect(&field, &QLineEdit::textChanged, [](const QString& text) {
        std::printf("text:%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    });
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
    QTimer::singleShot(60000, &app, [&app] { app.quit(); });

    field.show();
    QTimer readyCheck;
    QObject::connect(&readyCheck, &QTimer::timeout, [&] {
        field.activateWindow();
        field.setFocus();
        if (field.isActiveWindow() && field.hasFocus()) {
            readyCheck.stop();
            std::printf("ready\n");
            std::fflush(stdout);
        }
    });
    readyCheck.start(50);
    return QApplication::exec();
}
