/*
 * Keeps text and image in public fields that tests set and read directly. Its counters track
 * clears and the writes that were accepted.
 */
#pragma once

#include "platform/Clipboard.h"

namespace sorvel::test {

// An in-memory clipboard; `refuseWrites` makes every write fail as a broken clipboard would.
class FakeClipboard : public Clipboard {
  public:
    // Clearing wipes both the text and the image, and it is counted even while refuseWrites is
    // set.
    void clear() override {
        content.clear();
        imageContent = QImage();
        ++clearCount;
    }
    bool setText(const QString& text) override {
        if (refuseWrites)
            return false;
        content = text;
        ++writeCount;
        return true;
    }
    QString text() const override { return content; }
    bool setImage(const QImage& picture) override {
        if (refuseWrites)
            return false;
        imageContent = picture;
        ++writeCount;
        return true;
    }
    QImage image() const override { return imageContent; }

    QString content;
    QImage imageContent;
    bool refuseWrites = false;
    int clearCount = 0;
    int writeCount = 0;
};

}  // namespace sorvel::test
