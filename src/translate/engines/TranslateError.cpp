/*
 * Builds engine errors. kindText gives a fixed label for kinds 0 to 4. errorWithType joins that
 * label with the message into the description, then stores the description in the user information
 * map, together with the request when that is valid.
 */
#include "translate/engines/TranslateError.h"

namespace sorvel {

QString TranslateError::kindText(quint64 kind) {
    switch (kind) {
        case TranslateErrorKindParameter:
            return QStringLiteral("参数异常");
        case TranslateErrorKindRequest:
            return QStringLiteral("请求异常");
        case TranslateErrorKindApi:
            return QStringLiteral("接口异常");
        case TranslateErrorKindUnsupportedLanguage:
            return QStringLiteral("不支持的语言");
        case TranslateErrorKindNotImplemented:
            return QStringLiteral(
                "实现接口请求相关代码已删除，如需使用，请自行根据各大服务商开发平台的API文档实现。\n\n"
                "实现取词、截图、自动更新、开机自启动、全局快捷键、窗口悬浮、菜单栏图标等等功能的代码都是正常"
                "保留的，可在工程中查阅。");
        default:
            return {};
    }
}

TranslateError TranslateError::errorWithType(quint64 kind, const QString& message, const QVariant& request) {
    const QString text = kindText(kind);
    QString description = text;
    if (!message.isEmpty()) {
        // Example: kind 3 with message "Klingon" gives "不支持的语言: Klingon", while kind 9 with "x"
        // gives only "x".
        description = text.isEmpty() ? message : text + ": " + message;
    }
    if (description.isEmpty()) {
        description = QStringLiteral("未知错误");
    }
    QVariantMap userInfo{{kLocalizedDescriptionKey, description}};
    // An invalid QVariant, the default argument, means no request, so the key is left out of the
    // map entirely.
    if (request.isValid()) {
        userInfo.insert(kRequestKey, request);
    }
    return TranslateError(kind, std::move(userInfo));
}

}  // namespace sorvel
