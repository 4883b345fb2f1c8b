#pragma once

#include "platform/UrlOpener.h"

#include <QList>

namespace sorvel::test {

// Records every address instead of opening it.
class RecordingUrlOpener : public UrlOpener {
  public:
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return result;
    }
    QList<QUrl> opened;
    bool result = true;
};

}  // namespace sorvel::test
