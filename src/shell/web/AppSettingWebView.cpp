/*
 * A settings page view that only logs: each finished load, and each message body before the bridge
 * routes it.
 */
#include "shell/web/AppSettingWebView.h"

#include "platform/Log.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sorvel {

AppSettingWebView::AppSettingWebView(QWidget* parent) : BridgeWebHost(QSize(700, 400), parent) {}

void AppSettingWebView::pageLoaded(bool ok) {
    if (ok) {
        KXLog("加载结束");
    }
}

void AppSettingWebView::messageArrived(const QJsonValue& body) {
    // Objects are logged as compact JSON, and any other value is logged through its variant's
    // string form.
    const QByteArray text = body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                                            : body.toVariant().toString().toUtf8();
    KXLog("body===%1", text);
}

}  // namespace sorvel
