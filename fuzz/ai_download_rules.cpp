// Feeds arbitrary text to the rules that read what an AI page hands over: data addresses, the download test,
// the extension choice and the Content-Disposition header; the blob script must keep the address a string.
#include "shell/web/AiDownloadRules.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);
    sorvel::AiDownloadRules::dataUrlBytes(text);
    sorvel::AiDownloadRules::isDownload(text);
    const QString name = sorvel::AiDownloadRules::fileNameFromContentDisposition(bytes);
    const QString extension = sorvel::AiDownloadRules::getFileSuffixWithFileName(name, text);
    if (sorvel::AiDownloadRules::isAllowedExtension(extension) && extension.contains(QLatin1Char('/'))) {
        __builtin_trap();  // an allowed extension never names a folder
    }
    const QString script = sorvel::AiDownloadRules::blobReadScript(text);
    if (!script.startsWith(QLatin1String("var xhr = new XMLHttpRequest();xhr.open('GET', \""))) {
        __builtin_trap();
    }
    return 0;
}
