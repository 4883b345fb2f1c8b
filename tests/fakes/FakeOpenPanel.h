#pragma once

#include "platform/OpenPanel.h"

#include <QStringList>

namespace sorvel::test {

// Keeps the request open until the test picks a path or cancels.
class FakeOpenPanel : public OpenPanel {
  public:
    void chooseFileOrFolder(const QString& prompt, std::function<void(const QString& path)> picked) override {
        prompts.append(prompt);
        pending = std::move(picked);
    }
    void pick(const QString& path) {
        auto done = std::move(pending);
        pending = nullptr;
        if (done) {
            done(path);
        }
    }
    void cancel() { pending = nullptr; }

    QStringList prompts;
    std::function<void(const QString& path)> pending;
};

}  // namespace sorvel::test
