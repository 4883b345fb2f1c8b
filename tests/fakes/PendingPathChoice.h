#pragma once

#include <QString>

#include <functional>

namespace sorvel::test {

// A file dialog's open request that the test answers: `pick` confirms a path, `cancel` closes it unanswered.
struct PendingPathChoice {
    void pick(const QString& path) {
        auto done = std::move(pending);
        pending = nullptr;
        if (done) {
            done(path);
        }
    }
    void cancel() { pending = nullptr; }

    std::function<void(const QString& path)> pending;
};

}  // namespace sorvel::test
