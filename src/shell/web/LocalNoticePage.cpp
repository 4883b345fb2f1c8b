/*
 * Builds the notice HTML for the home view. ignoredFileText picks the text for a refused
 * services.ini. html chooses among three cases (a refused file, no web host set, or a failed
 * load), passes the texts through shellText and fills them into one fixed page.
 */
#include "shell/web/LocalNoticePage.h"

#include "platform/ServiceSettings.h"
#include "shell/services/ShellStrings.h"

namespace sorvel {

namespace {
// Why services.ini was not read, and what to do about it; "%1" is the file's path.
const char* ignoredFileText(ServiceSettings::FileRefusal refusal) {
    // ReadableByOthers, NotRegular and TooLarge each get a text of their own. Unreadable and None
    // fall through to the generic text below.
    switch (refusal) {
        case ServiceSettings::FileRefusal::ReadableByOthers:
            return "%1 可被其他用户读取。"
                   "由于其中含有密钥，其全部设置（包括 [web_host] 一节的 base_url）均未被使用。"
                   "请运行 chmod 600 %1，然后重新启动本程序。";
        case ServiceSettings::FileRefusal::NotRegular:
            return "%1 不是普通文件，因此未被读取。请将其换成普通文件，然后重新启动本程序。";
        case ServiceSettings::FileRefusal::TooLarge:
            return "%1 大于 1 MiB，因此未被读取。请缩小该文件，然后重新启动本程序。";
        case ServiceSettings::FileRefusal::Unreadable:
        case ServiceSettings::FileRefusal::None:
            break;
    }
    return "无法读取 %1。请检查该文件，然后重新启动本程序。";
}
}  // namespace

QString LocalNoticePage::html(Reason reason, const QString& host) {
    // The path is HTML-escaped before it enters any text, and so is the host. The finished detail
    // is therefore inserted unescaped, so its parts are not escaped twice.
    const QString iniPath = ServiceSettings::defaultIniPath().toHtmlEscaped();
    QString title;
    QString detail;
    const ServiceSettings::FileRefusal refusal = ServiceSettings::shared().fileRefusal();
    // The refusal counts only when no host is configured. A failed load always gets the
    // load-failed text, which names the host.
    if (reason == Reason::NotConfigured && refusal != ServiceSettings::FileRefusal::None) {
        // The address may well be in the file: what the user has to mend is why the file was not read.
        title = shellText("服务设置文件已被忽略");
        detail = shellText(ignoredFileText(refusal)).arg(iniPath);
    } else if (reason == Reason::NotConfigured) {
        title = shellText("未设置设备页面的网页地址");
        detail = shellText("请在 %1 的 [web_host] 一节中设置 base_url（https 地址），然后重新启动本程序。")
                     .arg(iniPath);
    } else {
        title = shellText("设备页面无法加载");
        detail = shellText("无法从 %1 加载页面。请检查网络连接，以及 %2 中 [web_host] 一节的 base_url。")
                     .arg(host.toHtmlEscaped(), iniPath);
    }
    // %1 fills both the title element and the heading. The title is escaped here.
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
               "<style>body{font-family:sans-serif;background:#fff;color:#333;margin:0;display:flex;"
               "align-items:center;justify-content:center;height:100vh}div{max-width:36em;text-align:center}"
               "h1{font-size:22px;font-weight:600}p{font-size:15px;line-height:1.6}code{background:#f3f3f3;"
               "padding:1px 4px}</style></head><body><div><h1 id=\"title\">%1</h1><p "
               "id=\"detail\">%2</p></div>"
               "</body></html>")
        .arg(title.toHtmlEscaped(), detail);
}

}  // namespace sorvel
