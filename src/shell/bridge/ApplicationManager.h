#pragma once

#include "platform/SharedInstance.h"
#include "shell/bridge/BridgeRequest.h"
#include "translate/events/SelectionGesture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

namespace sorvel {

// The application's side of the web pages' "CefViewQuery" channel. A page posts a request text and the name
// of one of its functions; the manager carries the request out and answers with the reply envelope
// (BridgeReply.h), which the web view host evaluates as "function(envelope);". Apart from a selection watch
// it holds no state of its own: every request reads and writes the settings store, the device managers and
// the keyword table.
// Everything runs on the main thread; no window is needed (alerts and the file dialog go through their
// services).
class ApplicationManager {
  public:
    // (flag, envelope text): the flag is false only when the user cancelled a deletion.
    using CallBack = std::function<void(bool ok, const QString& envelope)>;
    // Evaluates a reply script in the web view that sent the message.
    using ScriptEvaluator = std::function<void(const QString& script)>;
    // No page request comes near this; longer texts are refused rather than stored or parsed.
    static constexpr qsizetype kMaxRequestLength = 64 * 1024;

    // Created by the first request; creating it creates the keyword table.
    static ApplicationManager* sharedApplicationManager();

    // The host's entry: the body of a "CefViewQuery" message, {"request": text, "onSuccess": function name}.
    // Runs the request on the dispatcher it needs and hands the reply script to `evaluate`, at once or, for a
    // request that waits for the user, later. A body without a text "request", or with a request longer than
    // kMaxRequestLength, is logged and dropped; a reply for a function name that is not a dotted identifier
    // is logged and never evaluated.
    void receiveScriptMessage(const QJsonValue& body, const ScriptEvaluator& evaluate);
    // Whether a request is answered by the asynchronous dispatcher (file dialog, deletion, application list).
    static bool needsCallBack(const QString& request);

    // The synchronous dispatcher: carries the request out and returns the envelope.
    QString getCustomPortContentWith(const QString& request);
    // The asynchronous dispatcher: answers after the user has answered the file dialog or the deletion sheet,
    // or once the application list is read. A cancelled file dialog gets no answer.
    void getCustomPortContentWith(const QString& request, CallBack callBack);

    static BridgeParameters getParamsWithUrlString(const QString& request);

    // Device, application and language data.
    QJsonArray getDpiConfig();
    QJsonArray getLanguageDicList(const QString& request);
    QJsonArray getTransFromLanguageDicList();
    QJsonArray getSearchEngineList();
    QJsonObject getProductInfo();
    QJsonObject getHardwareSetting(const QString& request);
    QJsonArray getOutputMode();
    QJsonObject checkDeviceStatus();
    QJsonObject getOneKeyDetect();
    QJsonObject getAppSetting();
    QJsonObject getSerialNum();
    QJsonObject getQrCode();

    // Settings in the pages' vocabulary.
    QJsonObject getDeviceSetting(const QString& request);
    QJsonObject getDeviceCnfig();
    void saveLocalConfig(const BridgeParameters& parameters);

    // Voice keywords.
    QJsonObject getKeyWords();
    void addCustomKeyWord(const QString& request);
    void editCustomKeyWord(const QString& request);
    void deleteCustomKeyWord(const QString& request, std::function<void(bool deleted)> refreshCllBack);

    // Host names of the three web searches (services.ini [search_engines], with the public hosts as
    // defaults).
    static QString searchEngineHost(const QString& engine);

    // A selection watch of its own, which no page request starts: the translation panel translates the
    // selection once the user has stopped dragging in another program.
    void beginGlobalEventMonitor();
    void showTranslateWindow();

  private:
    friend class SharedInstance<ApplicationManager>;
    ApplicationManager();

    void sendUrlKeyState(bool on);
    void storeSearchEngine(const QString& base64Prefix);
    void grantPickedTarget(const QString& content);
    QString nextFreeKeywordId();

    SelectionGesture selectionGesture_;
};

}  // namespace sorvel
