// Feeds arbitrary bytes, read as the text-recognition service's JSON reply, to the screen capture's reading
// of it: every reply gives either text (lines, each ending in a line feed) or the reason why there is none.
#include "FuzzSupport.h"
#include "translate/capture/OcrReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        sorvel::fuzz::setUpEnvironment();
        return true;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue reply = document.isArray()    ? QJsonValue(document.array())
                             : document.isObject() ? QJsonValue(document.object())
                                                   : QJsonValue(QJsonValue::Undefined);
    const sorvel::OcrReply ocr = sorvel::OcrReply::fromJson(reply);
    if (ocr.problem.isEmpty() == ocr.text.trimmed().isEmpty() ||
        (!ocr.text.isEmpty() && !ocr.text.endsWith('\n'))) {
        __builtin_trap();  // text without a reason, or neither
    }
    return 0;
}
