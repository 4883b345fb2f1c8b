#pragma once

#include "servers/LoopbackHttpServer.h"
#include "translate/engines/Translate.h"

#include <gtest/gtest.h>

#include <QImage>

namespace sorvel::test {

// What reaches one translation completion; exactly one answer is expected.
struct EngineAnswers {
    int count = 0;
    std::shared_ptr<TranslateResult> result;
    std::optional<TranslateError> error;

    Translate::Completion completion() {
        return [this](std::shared_ptr<TranslateResult> r, std::optional<TranslateError> e) {
            ++count;
            result = std::move(r);
            error = std::move(e);
        };
    }
    // Waits for the first answer, then a little longer, in which a second one would arrive.
    void settle() {
        EXPECT_TRUE(waitUntil([this] { return count > 0; }));
        waitUntil([] { return false; }, 50);
        EXPECT_EQ(count, 1);
    }
};

// A small image to recognise.
inline QImage anImage() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

}  // namespace sorvel::test
