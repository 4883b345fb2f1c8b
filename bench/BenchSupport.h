#pragma once

// What the benchmarks share: running the event loop until something has happened, and the median and 95th
// percentile of the runs as counters of a benchmark.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace sorvel::bench {

// Runs the event loop until `done` holds; false when it still does not after `timeoutMs`.
// The loop sleeps until an event comes (no busy waiting, which would take a core from the peers); a timer
// wakes it now and then to check the time.
template <class Condition>
bool spinUntil(Condition done, int timeoutMs = 30000) {
    QElapsedTimer waited;
    waited.start();
    QTimer wake;
    wake.start(50);
    while (!done()) {
        if (waited.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the benchmarks that the command line selects (all of them by default).
inline void runBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// The durations of a benchmark's runs.
class Samples {
  public:
    enum class Unit { Microseconds, Milliseconds };

    void add(qint64 nanoseconds) { values_.push_back(nanoseconds); }
    // Adds one run and makes it the run's time for the benchmark (which times its runs by hand).
    void record(benchmark::State& state, qint64 nanoseconds) {
        state.SetIterationTime(static_cast<double>(nanoseconds) / 1e9);
        add(nanoseconds);
    }
    // Sets the counters median_<unit>, p95_<unit> and runs.
    void report(benchmark::State& state, Unit unit = Unit::Milliseconds, const QString& prefix = {}) {
        if (values_.empty()) {
            return;
        }
        const QString suffix = unit == Unit::Milliseconds ? QStringLiteral("_ms") : QStringLiteral("_us");
        state.counters[(prefix + QStringLiteral("median") + suffix).toStdString()] = at(0.5, unit);
        state.counters[(prefix + QStringLiteral("p95") + suffix).toStdString()] = at(0.95, unit);
        if (prefix.isEmpty()) {
            state.counters["runs"] = static_cast<double>(values_.size());
        }
    }

  private:
    // The run at `fraction` of the sorted runs (0.5: the median), in `unit`.
    double at(double fraction, Unit unit) {
        std::sort(values_.begin(), values_.end());
        const auto index = static_cast<size_t>(fraction * static_cast<double>(values_.size() - 1));
        return static_cast<double>(values_[index]) / (unit == Unit::Milliseconds ? 1e6 : 1e3);
    }

    std::vector<qint64> values_;
};

}  // namespace sorvel::bench
