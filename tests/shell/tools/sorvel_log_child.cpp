// Opens this run's log file for the launch time given as the first argument ("yyyy-MM-ddTHH:mm:ss") and
// writes the second argument as a log line and as plain standard-error text, as the program would.
#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/linux/PosixStandardOutput.h"
#include "shell/startup/LogFile.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: sorvel_log_child <launch time> <text>\n");
        return 2;
    }
    sorvel::Seam<sorvel::StandardOutput>::install(std::make_unique<sorvel::PosixStandardOutput>());
    sorvel::LogFile::redirectNSlogToDocumentFolder(QDateTime::fromString(argv[1], Qt::ISODate));
    KXLog("%1", QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "stderr %s\n", argv[2]);
    return 0;
}
