// Fuzzes the script bridge's entry: a page's message (function name, then a line break, then the request
// text) goes through the dispatchers to the reply script. The script must name only a function that is a
// dotted identifier. Requests that wait for the user (file dialog, deletion sheet) are only routed, not
// shown.
#include "FuzzSupport.h"
#include "shell/bridge/ApplicationManager.h"
#include "shell/bridge/BridgeReply.h"
#include "voice/commands/DQWSqliteOperation.h"
#include "voice/commands/SearchCmdManager.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QTemporaryDir* home = nullptr;
int runs = 0;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    home = new QTemporaryDir;
    ::setenv("XDG_DATA_HOME", home->path().toUtf8().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", home->path().toUtf8().constData(), 1);
    sorvel::fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sorvel;
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype lineBreak = input.indexOf('\n');
    const QString functionName = lineBreak < 0 ? QString() : input.left(lineBreak);
    const QString request = lineBreak < 0 ? input : input.mid(lineBreak + 1);

    (void)ApplicationManager::getParamsWithUrlString(request);
    if (ApplicationManager::needsCallBack(request)) {
        return 0;
    }
    QStringList scripts;
    ApplicationManager::sharedApplicationManager()->receiveScriptMessage(
        QJsonObject{{"request", request}, {"onSuccess", functionName}},
        [&scripts](const QString& script) { scripts << script; });
    if (scripts.size() != (isPageFunctionName(functionName) ? 1 : 0)) {
        std::abort();
    }
    if (!scripts.isEmpty() && !scripts[0].startsWith(functionName + "({")) {
        std::abort();
    }
    // Keep the keyword table small, so that every run costs about the same.
    if (++runs % 256 == 0) {
        DQWSqliteOperation::shareOperation()->cleanTableWithtableName(SearchCmdManager::kKeywordTable);
    }
    return 0;
}
