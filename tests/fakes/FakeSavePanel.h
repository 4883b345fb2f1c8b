#pragma once

#include "fakes/PendingPathChoice.h"
#include "platform/SavePanel.h"

namespace sorvel::test {

// Keeps the request open until the test names a path or cancels.
class FakeSavePanel : public SavePanel, public PendingPathChoice {
  public:
    void chooseSavePath(const QStringList& suffixes,
                        std::function<void(const QString& path)> picked) override {
        ++requestCount;
        offeredSuffixes = suffixes;
        pending = std::move(picked);
    }

    int requestCount = 0;
    QStringList offeredSuffixes;
};

}  // namespace sorvel::test
