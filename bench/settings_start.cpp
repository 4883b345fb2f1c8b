// The program's start with a 1 MB settings file: the real binary on the offscreen platform in a private home,
// from its launch until its run log says "Sorvel starts", and how often it writes settings.json from its
// launch until it has ended (on SIGTERM, in order). The reference, in the same run, is the same start in a
// home without a settings file. Each benchmark reports the median and the 95th percentile of its runs in
// milliseconds, and the writes of each start (mean, min and max over the runs).
#include "BenchSupport.h"
#include "support/FileWriteCounter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>

namespace {

using sorvel::bench::Samples;
using sorvel::bench::spinUntil;

// About 1 MB of settings in the store's own format: one long list of texts, as a history would be.
QByteArray oneMegabyteOfSettings() {
    QJsonArray entries;
    for (int i = 0; entries.size() * 64 < 1024 * 1024; ++i) {
        entries.append(QJsonObject{
            {"t", "string"}, {"v", QString("entry %1 ").arg(i, 6, 10, QChar('0')).leftJustified(40, 'x')}});
    }
    const QJsonObject values{{"history", QJsonObject{{"t", "list"}, {"v", entries}}},
                             {"audioLanguage", QJsonObject{{"t", "string"}, {"v", "en-US"}}}};
    return QJsonDocument(QJsonObject{{"version", 1}, {"values", values}}).toJson(QJsonDocument::Compact);
}

bool runLogSaysStarted(const QString& logFolder) {
    const QDir logs(logFolder);
    for (const QString& name : logs.entryList(QDir::Files)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("Sorvel starts")) {
            return true;
        }
    }
    return false;
}

// One start and end of the program in a fresh home, with `settings` as its settings file when not empty.
// Returns false (and tells `state`) when the program did not start or end in order.
bool startOnce(benchmark::State& state, const QByteArray& settings, Samples& times,
               std::vector<int>& writes) {
    QTemporaryDir home(QDir::tempPath() + "/sorvel-bench-XXXXXX");
    const QString configDir = home.path() + "/.config/sorvel";
    QDir().mkpath(configDir);
    QFile::setPermissions(configDir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString settingsPath = configDir + "/settings.json";
    if (!settings.isEmpty()) {
        QFile file(settingsPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size()) {
            state.SkipWithError("cannot write the settings file");
            return false;
        }
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QDir().mkpath(home.path() + "/.runtime");
    QFile::setPermissions(home.path() + "/.runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // As in the tests: the web engine refuses to start as root with its sandbox.
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    environment.insert("LC_ALL", "C.UTF-8");
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    environment.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    environment.insert("XDG_CACHE_HOME", home.path() + "/.cache");
    environment.insert("XDG_RUNTIME_DIR", home.path() + "/.runtime");
    const QString logFolder = home.path() + "/.local/share/sorvel/Documents/Log";

    sorvel::test::FileWriteCounter counter(settingsPath);
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    app.start(qEnvironmentVariable("SORVEL_BENCH_APP", SORVEL_APP_BINARY), {});
    if (!spinUntil([&] { return runLogSaysStarted(logFolder); }, 120000)) {
        app.kill();
        app.waitForFinished();
        state.SkipWithError("the program did not start");
        return false;
    }
    times.record(state, timer.nsecsElapsed());
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    if (!app.waitForFinished(60000) || app.exitStatus() != QProcess::NormalExit || app.exitCode() != 0) {
        state.SkipWithError("the program did not end in order");
        return false;
    }
    writes.push_back(counter.count());
    return true;
}

void reportWrites(benchmark::State& state, const std::vector<int>& writes) {
    if (writes.empty()) {
        return;
    }
    double sum = 0;
    for (const int count : writes) {
        sum += count;
    }
    state.counters["writes_mean"] = sum / static_cast<double>(writes.size());
    state.counters["writes_min"] = *std::min_element(writes.begin(), writes.end());
    state.counters["writes_max"] = *std::max_element(writes.begin(), writes.end());
}

void Start(benchmark::State& state, const QByteArray& settings) {
    Samples times;
    std::vector<int> writes;
    for (auto _ : state) {
        if (!startOnce(state, settings, times, writes)) {
            break;
        }
    }
    times.report(state);
    reportWrites(state, writes);
}

void StartWithoutSettingsFile(benchmark::State& state) {
    Start(state, {});
}

void StartWithOneMegabyteSettingsFile(benchmark::State& state) {
    static const QByteArray settings = oneMegabyteOfSettings();
    state.counters["settings_bytes"] = static_cast<double>(settings.size());
    Start(state, settings);
}

}  // namespace

BENCHMARK(StartWithoutSettingsFile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(StartWithOneMegabyteSettingsFile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
