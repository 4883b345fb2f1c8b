/*
 * Compares the running program's version with the one the store's lookup service reports, and
 * tells the user the result. checkAppVersion first checks services.ini through missingSetting,
 * then sends one GET with a time-out. In the reply callback it reads the first result's version
 * and compares it with compareVersions. A newer store version leads to showAlert, which builds the
 * store address through storePage. Every path through the check ends in one call to finish.
 */
#include "shell/version/CheckVersionHelper.h"

#include "foundation/HttpTransfer.h"
#include "foundation/KXHttpRequestManager.h"
#include "foundation/KXNetBaseScene.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/ServiceSettings.h"
#include "platform/UrlOpener.h"
#include "shell/services/KXAlertViewManager.h"
#include "shell/services/KXToastManager.h"
#include "shell/services/ShellStrings.h"
#include "shell/web/WebScheme.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QStringList>
#include <QUrl>

namespace sorvel {

namespace {

// The leading decimal number of a version part ("10" of "10-beta"); 0 when it starts otherwise.
quint64 partValue(const QString& part) {
    quint64 value = 0;
    for (QChar c : part.trimmed()) {
        // The cap is tested before the next multiply, so value * 10 + digit stays inside quint64,
        // and longer digit runs stop being read. " 7rc" reads as 7, "x1" as 0.
        if (!c.isDigit() || value > (quint64(1) << 40)) {
            break;
        }
        value = value * 10 + static_cast<quint64>(c.digitValue());
    }
    return value;
}

QUrl storePage() {
    const QString base = KXNetBaseScene::baseAddress(QString::fromLatin1(CheckVersionHelper::kStoreUrlKey));
    const QString id = ServiceSettings::shared().value(QString::fromLatin1(CheckVersionHelper::kAppIdKey));
    // The id is percent-encoded, so its characters cannot add path segments or query fields to the
    // address.
    return QUrl(base + QStringLiteral("/app/id") + QString::fromLatin1(QUrl::toPercentEncoding(id)) +
                QStringLiteral("?mt=8"));
}

// The first setting the check needs that services.ini lacks; empty when it has them all.
QString missingSetting() {
    return ServiceSettings::shared().firstMissing({QString::fromLatin1(CheckVersionHelper::kLookupUrlKey),
                                                   QString::fromLatin1(CheckVersionHelper::kAppIdKey)});
}

}  // namespace

bool CheckVersionHelper::isConfigured() {
    return missingSetting().isEmpty();
}

int CheckVersionHelper::compareVersions(const QString& a, const QString& b) {
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    // Runs to the longer list's length, padding with 0: "2.0" against "2" compares 0 with 0 and
    // returns 0.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const quint64 l = i < left.size() ? partValue(left[i]) : 0;
        const quint64 r = i < right.size() ? partValue(right[i]) : 0;
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    return 0;
}

void CheckVersionHelper::checkAppVersion(std::function<void()> completion) {
    // The completion is copied, so the network callback can still call it after this function has
    // returned; an empty completion is skipped.
    const auto finish = [completion] {
        if (completion) {
            completion();
        }
    };
    const QString missing = missingSetting();
    if (!missing.isEmpty()) {
        KXLog("the version check has no %1 setting", missing);
        finish();
        return;
    }
    const QString localVersion = QCoreApplication::applicationVersion();
    const QString address =
        KXNetBaseScene::baseAddress(QString::fromLatin1(kLookupUrlKey)) + QStringLiteral("/lookup?id=") +
        QString::fromLatin1(
            QUrl::toPercentEncoding(ServiceSettings::shared().value(QString::fromLatin1(kAppIdKey))));
    HttpTransfer::send(
        KXHttpRequestManager::sharedKXHttpRequestManager()->urlSessionManager(),
        QNetworkRequest(QUrl(address)), "GET", {}, nullptr, kTimeoutMs,
        [localVersion, finish](const HttpResult& result) {
            // A transport error and an empty body are treated alike: logged, then finished without
            // a toast.
            if (result.error || result.body.isEmpty()) {
                KXLog("没有网络");
                finish();
                return;
            }
            QJsonValue reply;
            // Besides a parse error, any JSON that is not an object ends the check here.
            if (const auto error = HttpTransfer::acceptJson(result, {}, reply); error || !reply.isObject()) {
                KXLog("hsUpdateAppError:%1",
                      error ? error->description() : QStringLiteral("not a JSON object"));
                finish();
                return;
            }
            const QJsonArray results = reply.toObject().value(QStringLiteral("results")).toArray();
            if (results.isEmpty()) {
                KXLog("此APPID为未上架的APP或者查询不到");
                finish();
                return;
            }
            const QString storeVersion =
                results.first().toObject().value(QStringLiteral("version")).toString();
            KXLog("当前版本号:%1\n商店版本号:%2", localVersion, storeVersion);
            // Only a strictly newer store version raises the alert; an equal or older one shows
            // the up-to-date toast.
            if (compareVersions(storeVersion, localVersion) > 0) {
                showAlert();
            } else {
                KXLog("版本号好像比商店大噢!检测到不需要更新");
                KXToastManager::sharedKXToastManager()->showText(QStringLiteral("当前已是最新版本"));
            }
            finish();
        });
}

void CheckVersionHelper::showAlert() {
    const QUrl page = storePage();
    KXAlertViewManager::showDoubleBtnAlertViewWithTitle(
        shellText("发现新版本"), shellText("是否前往更新") + QLatin1Char('?'), shellText("取消"),
        shellText("确定"), [page](int response) {
            // Any response other than kFirstButton closes the alert without opening anything.
            if (response != KXAlertViewManager::kFirstButton) {
                return;
            }
            // Only a web address is handed to the desktop.
            if (hasWebScheme(page)) {
                Seam<UrlOpener>::get().openUrl(page);
            } else {
                KXLog("app_store/store_url is not a web address; the store page is not opened");
            }
        });
}

}  // namespace sorvel
