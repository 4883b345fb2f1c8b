#include "shell/web/LocalNoticePage.h"

#include "platform/ServiceSettings.h"
#include "shell/services/ShellStrings.h"

namespace sorvel {

QString LocalNoticePage::html(Reason reason, const QString& host) {
    const QString iniPath = ServiceSettings::defaultIniPath().toHtmlEscaped();
    QString title;
    QString detail;
    if (reason == Reason::NotConfigured) {
        title = shellText("未设置设备页面的网页地址");
        detail = shellText("请在 %1 的 [web_host] 一节中设置 base_url（https 地址），然后重新启动本程序。")
                     .arg(iniPath);
    } else {
        title = shellText("设备页面无法加载");
        detail = shellText("无法从 %1 加载页面。请检查网络连接，以及 %2 中 [web_host] 一节的 base_url。")
                     .arg(host.toHtmlEscaped(), iniPath);
    }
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
