#pragma once

#include "platform/PrimarySelection.h"
#include "platform/Seam.h"

#include <QTest>

#include <memory>
#include <optional>

namespace sorvel::test {

// The text of the installed PRIMARY selection, read as the program reads it; runs the event loop until the
// read has ended.
inline QString selectionTextNow() {
    auto text = std::make_shared<std::optional<QString>>();
    Seam<PrimarySelection>::get().readText([text](const QString& read, quint32) { *text = read; });
    (void)QTest::qWaitFor([&] { return text->has_value(); }, PrimarySelection::kReadTimeoutMs + 2000);
    return text->value_or(QString());
}

}  // namespace sorvel::test
