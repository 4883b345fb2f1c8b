/*
 * Starts a pulseaudio server in a temporary folder with a generated startup script: a unix socket
 * open to anonymous clients, a pipe source as default microphone and a null sink. The constructor
 * waits until both socket and pipe exist, then points this process's PULSE_SERVER and
 * PULSE_CLIENTCONFIG at them, so clients started afterwards reach this server. play() feeds the
 * pipe from a detached thread.
 */
#include "support/PrivatePulseAudio.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace sorvel::test {
namespace {
void setEnv(const char* name, const QString& value) {
    qputenv(name, value.toUtf8());
}

void writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
    }
}

QString fifoPath(const QTemporaryDir& dir) {
    return dir.filePath("mic.fifo");
}
QString socketPath(const QTemporaryDir& dir) {
    return dir.filePath("run/native");
}
}  // namespace

PrivatePulseAudio::PrivatePulseAudio() : dir_(QDir::tempPath() + "/sorvel-pulse-XXXXXX") {
    const QString root = dir_.path();
    for (const char* sub : {"run", "state", "home"}) {
        QDir(root).mkpath(sub);
        // Each folder is readable, writable and searchable by its owner alone.
        QFile::setPermissions(root + "/" + sub,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    writeText(root + "/default.pa",
              QStringLiteral("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                             "load-module module-pipe-source source_name=microphone file=%2 format=s16le "
                             "rate=16000 channels=1\n"
                             "set-default-source microphone\n"
                             "load-module module-null-sink sink_name=speaker\n")
                  .arg(socketPath(dir_), fifoPath(dir_)));
    // autospawn off keeps clients from starting a server of their own when this one cannot be
    // reached.
    writeText(root + "/client.conf", "autospawn = no\n");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", root + "/home");
    env.insert("XDG_RUNTIME_DIR", root + "/run");
    env.insert("PULSE_RUNTIME_PATH", root + "/run");
    env.insert("PULSE_STATE_PATH", root + "/state");
    // The server gets no session bus and no display, so it cannot reach the desktop's.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("DISPLAY");
    server_.setProcessEnvironment(env);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.start("pulseaudio",
                  {"-n", "-F", root + "/default.pa", "--daemonize=no", "--exit-idle-time=-1",
                   "--use-pid-file=no", "--system=false", "--log-target=stderr", "--log-level=error"});
    if (!server_.waitForStarted(5000)) {
        error_ = "pulseaudio did not start: " + server_.errorString();
        return;
    }
    const QDeadlineTimer deadline(10000);
    // The socket and the pipe appear only once their modules have loaded; polls every 20 ms for up
    // to 10 s and gives up early if the server exits.
    while (!QFileInfo::exists(socketPath(dir_)) || !QFileInfo::exists(fifoPath(dir_))) {
        if (deadline.hasExpired() || server_.state() != QProcess::Running) {
            error_ = "pulseaudio did not come up";
            return;
        }
        QThread::msleep(20);
    }
    setEnv("PULSE_SERVER", "unix:" + socketPath(dir_));
    setEnv("PULSE_CLIENTCONFIG", root + "/client.conf");
    running_ = true;
}

PrivatePulseAudio::~PrivatePulseAudio() {
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(2000);
        }
    }
    // Only PULSE_SERVER is unset; PULSE_CLIENTCONFIG keeps its value.
    qunsetenv("PULSE_SERVER");
}

void PrivatePulseAudio::play(const QByteArray& pcm) {
    const QByteArray path = QFile::encodeName(fifoPath(dir_));
    // Opening the pipe for writing blocks until the server reads it, hence the thread; path and
    // pcm are captured by value so the thread needs nothing of this object.
    std::thread([path, pcm] {
        const int fd = ::open(path.constData(), O_WRONLY);
        if (fd < 0) {
            return;
        }
        qsizetype done = 0;
        // Loops because a write may take only part of the data; stops on an error.
        while (done < pcm.size()) {
            const ssize_t written =
                ::write(fd, pcm.constData() + done, static_cast<size_t>(pcm.size() - done));
            if (written <= 0) {
                break;
            }
            done += written;
        }
        ::close(fd);
    }).detach();
}

int PrivatePulseAudio::recordingStreamCount() const {
    QProcess pactl;
    pactl.start("pactl", {"list", "short", "source-outputs"});
    if (!pactl.waitForFinished(5000)) {
        return -1;
    }
    // One line per recording stream, so no streams give empty output and 0; -1 when pactl does not
    // finish within 5 s.
    return QString::fromUtf8(pactl.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size();
}

void PrivatePulseAudio::pointAtNoServer(const QString& folder) {
    writeText(folder + "/client.conf", "autospawn = no\n");
    setEnv("PULSE_CLIENTCONFIG", folder + "/client.conf");
    // The socket does not exist and autospawn is off, so clients fail to connect instead of
    // starting a server.
    setEnv("PULSE_SERVER", "unix:" + folder + "/no-such-socket");
}

}  // namespace sorvel::test
