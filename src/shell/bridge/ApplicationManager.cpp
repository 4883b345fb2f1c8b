/*
 * Handles requests from the web pages. receiveScriptMessage checks the message body and builds a
 * closure that turns a reply envelope into a call of the page's function. It then sends the
 * request to one of two dispatchers, chosen by needsCallBack. The synchronous dispatcher runs
 * every row of the kRows table whose test passes and wraps the result in an envelope. The
 * asynchronous one starts the file dialog, the keyword deletion or the application list read, and
 * answers from their callbacks. Creating the manager makes sure the keyword table exists.
 */
#include "shell/bridge/ApplicationManager.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "shell/bridge/BridgeReply.h"
#include "shell/home/TranslationPanelHook.h"
#include "voice/commands/DQWSqliteOperation.h"
#include "voice/commands/SearchCmdManager.h"

#include <array>

namespace sorvel {

namespace {
// These paths route a request to the asynchronous dispatcher. The first two match anywhere in the
// path, while the application list matches only when the whole request equals it.
const QString kOpenDialog = QStringLiteral("operation/openDialog");
const QString kDeleteKeyWord = QStringLiteral("voiceSearch/deleteKeyWord");
const QString kInstalledAppList = QStringLiteral("voiceSearch/installedAppList");

using Result = std::optional<QJsonValue>;
using Operation = Result (*)(ApplicationManager&, const QString& request);

// A row passes when the request equals one of `equals`, or its path contains one of `contains`.
struct Row {
    // Unused slots are left null by aggregate initialisation, and passes() skips them. `equals` is
    // compared with the whole request, `contains` with its path.
    std::array<const char*, 2> equals;
    std::array<const char*, 2> contains;
    Operation operation;
};

bool passes(const Row& row, const QString& request, const QString& path) {
    for (const char* text : row.equals) {
        if (text && request == QLatin1String(text)) {
            return true;
        }
    }
    for (const char* text : row.contains) {
        if (text && path.contains(QLatin1String(text))) {
            return true;
        }
    }
    return false;
}

// Posts the named notification and gives no result, so these rows never change the reply.
Result post(const char* notification) {
    NotificationCenter::defaultCenter().post(QString::fromLatin1(notification));
    return std::nullopt;
}

// Every row runs whose test passes, in this order; the last one that gives a result decides the reply.
const Row kRows[] = {
    {{"device/mouse/dpiConfig"},
     {},
     [](ApplicationManager& m, const QString&) -> Result { return m.getDpiConfig(); }},
    {{"device/deviceSetting"},
     {"device/setDeviceSetting"},
     [](ApplicationManager& m, const QString& r) -> Result { return m.getDeviceSetting(r); }},
    {{},
     {"app/langList"},
     [](ApplicationManager& m, const QString& r) -> Result { return m.getLanguageDicList(r); }},
    {{"app/baiduOcrList"},
     {},
     [](ApplicationManager& m, const QString&) -> Result { return m.getTransFromLanguageDicList(); }},
    {{"app/searchEngineList"},
     {},
     [](ApplicationManager& m, const QString&) -> Result { return m.getSearchEngineList(); }},
    {{"device/productInfo"},
     {},
     [](ApplicationManager& m, const QString&) -> Result { return m.getProductInfo(); }},
    {{},
     {"voiceSearch/getKeyWords"},
     [](ApplicationManager& m, const QString&) -> Result { return m.getKeyWords(); }},
    {{},
     {"device/mouse/hardwareSetting", "device/mouse/setHardwareSetting"},
     [](ApplicationManager& m, const QString& r) -> Result { return m.getHardwareSetting(r); }},
    {{"app/outputMode"},
     {},
     [](ApplicationManager& m, const QString&) -> Result { return m.getOutputMode(); }},
    {{"device/checkDeStatus"},
     {},
     [](ApplicationManager& m, const QString&) -> Result { return m.checkDeviceStatus(); }},
    {{},
     {"voiceSearch/addKeyWord"},
     [](ApplicationManager& m, const QString& r) -> Result {
         // Adding or editing a keyword gives no result, so the reply keeps whatever an earlier
         // passing row produced, or none.
         m.addCustomKeyWord(r);
         return std::nullopt;
     }},
    {{},
     {"voiceSearch/editKeyWord"},
     [](ApplicationManager& m, const QString& r) -> Result {
         m.editCustomKeyWord(r);
         return std::nullopt;
     }},
    {{},
     {"operation/oneKeyDetect"},
     [](ApplicationManager& m, const QString&) -> Result { return m.getOneKeyDetect(); }},
    {{},
     {"app/appSetting"},
     [](ApplicationManager& m, const QString&) -> Result { return m.getAppSetting(); }},
    {{},
     {"device/serialNum"},
     [](ApplicationManager& m, const QString&) -> Result { return m.getSerialNum(); }},
    {{}, {"app/qrCode"}, [](ApplicationManager& m, const QString&) -> Result { return m.getQrCode(); }},
    {{},
     {"operation/btnSearchDevice"},
     [](ApplicationManager&, const QString&) -> Result { return post("RefreshViewNotification"); }},
    {{"operation/upgradeFirmware"},
     {},
     [](ApplicationManager&, const QString&) -> Result { return post("UpgradeFirmwareNotification"); }},
};
}  // namespace

ApplicationManager* ApplicationManager::sharedApplicationManager() {
    return &SharedInstance<ApplicationManager>::get();
}

// The log line is written only when the table creation call reports success.
ApplicationManager::ApplicationManager() {
    if (DQWSqliteOperation::shareOperation()->createTableWithtableName(SearchCmdManager::kKeywordTable,
                                                                       SearchCmdModel())) {
        KXLog("创建成功");
    }
}

void ApplicationManager::beginGlobalEventMonitor() {
    KXLog("开启划词翻译监听鼠标拖动事件");
    // The callback captures `this`; the gesture is a member, so it is destroyed together with the
    // manager.
    selectionGesture_.start([this] { showTranslateWindow(); });
}

void ApplicationManager::showTranslateWindow() {
    TranslationPanelHook::translateSelection();
}

BridgeParameters ApplicationManager::getParamsWithUrlString(const QString& request) {
    return bridgeParameters(request);
}

bool ApplicationManager::needsCallBack(const QString& request) {
    const QString path = bridgeRequestPath(request);
    return path.contains(kOpenDialog) || path.contains(kDeleteKeyWord) || request == kInstalledAppList;
}

void ApplicationManager::receiveScriptMessage(const QJsonValue& body, const ScriptEvaluator& evaluate) {
    const QJsonValue request = body.toObject().value("request");
    if (!request.isString()) {
        KXLog("a script message without a request text, dropped");
        return;
    }
    // Both checks run before any dispatch, so a dropped message gets no reply at all.
    if (request.toString().size() > kMaxRequestLength) {
        KXLog("a script message with a request of %1 characters, dropped", request.toString().size());
        return;
    }
    const QString functionName = body.toObject().value("onSuccess").toString();
    // The closure copies the evaluator and the function name, so it stays valid for callbacks that
    // run later. No script is evaluated when bridgeReplyScript gives none or when the evaluator is
    // empty.
    const auto answer = [evaluate, functionName](const QString& envelope) {
        if (const std::optional<QString> script = bridgeReplyScript(envelope, functionName);
            script && evaluate) {
            evaluate(*script);
        }
    };
    if (needsCallBack(request.toString())) {
        // The flag from the asynchronous dispatcher is ignored here; only the envelope reaches the
        // page.
        getCustomPortContentWith(request.toString(),
                                 [answer](bool, const QString& envelope) { answer(envelope); });
    } else {
        answer(getCustomPortContentWith(request.toString()));
    }
}

QString ApplicationManager::getCustomPortContentWith(const QString& request) {
    const QString path = bridgeRequestPath(request);
    Result result;
    // All the rows are tested, not just the first match. When two passing rows both return values,
    // the later one wins, and rows that return nullopt keep the earlier result. With no passing
    // row, the envelope gets nullopt.
    for (const Row& row : kRows) {
        if (passes(row, request, path)) {
            if (Result produced = row.operation(*this, request)) {
                result = std::move(produced);
            }
        }
    }
    return bridgeEnvelope(result, request);
}

void ApplicationManager::getCustomPortContentWith(const QString& request, CallBack callBack) {
    const QString path = bridgeRequestPath(request);
    // The three tests are independent. A request that matches more than one starts each of them
    // and calls callBack once for each; a request that matches none never calls it.
    if (path.contains(kOpenDialog)) {
        SearchCmdManager::sharedSearchCmdManager()->openFileCallback(
            [request, callBack](bool, const QString& address) {
                if (callBack) {
                    callBack(true, bridgeEnvelope(QJsonObject{{"path", address}}, request));
                }
            });
    }
    if (path.contains(kDeleteKeyWord)) {
        deleteCustomKeyWord(request, [request, callBack](bool deleted) {
            if (callBack) {
                // The deletion result is passed on as the flag, and the envelope carries no
                // result.
                callBack(deleted, bridgeEnvelope(std::nullopt, request));
            }
        });
    }
    if (request == kInstalledAppList) {
        // The scan runs on a worker thread and answers on the main thread.
        SearchCmdManager::sharedSearchCmdManager()->getinstalledAppList(
            [request, callBack](const QVariantList& apps) {
                if (callBack) {
                    // The list of applications is turned into a JSON array for the envelope.
                    callBack(true, bridgeEnvelope(QJsonArray::fromVariantList(apps), request));
                }
            });
    }
}

}  // namespace sorvel
