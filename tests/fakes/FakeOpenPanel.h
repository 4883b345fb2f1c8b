#pragma once

#include "fakes/PendingPathChoice.h"
#include "platform/OpenPanel.h"

#include <QStringList>

namespace sorvel::test {

// Keeps the request open until the test picks a path or cancels.
class FakeOpenPanel : public OpenPanel, public PendingPathChoice {
  public:
    void chooseFileOrFolder(const QString& prompt, std::function<void(const QString& path)> picked) override {
        prompts.append(prompt);
        pending = std::move(picked);
    }

    QStringList prompts;
};

}  // namespace sorvel::test
