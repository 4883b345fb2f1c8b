// Feeds arbitrary bytes, read as the text-recognition service's JSON reply, to the screen capture's reading
// of it: every reply gives either text (lines, each ending in a line feed) or the reason why there is none.
#include "FuzzSupport.h"
#include "translate/capture/OcrReply.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorvel::fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const sorvel::OcrReply ocr = sorvel::OcrReply::fromJson(sorvel::fuzz::replyValue(bytes));
    if (ocr.problem.isEmpty() == ocr.text.trimmed().isEmpty() ||
        (!ocr.text.isEmpty() && !ocr.text.endsWith('\n'))) {
        __builtin_trap();  // text without a reason, or neither
    }
    return 0;
}
