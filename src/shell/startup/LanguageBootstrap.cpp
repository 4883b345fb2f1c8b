/*
 * Sends the start-up requests to the language server and for the recognition token, and reports
 * when the two grouped language configurations are done. A shared RequestGroup counts those two
 * requests. The success and failure callbacks of each both call leave, so the count reaches zero
 * whatever the outcome, and the group then posts groupEnded onto the event loop. The token and
 * interface-list requests stand apart and only store what they receive.
 */
#include "shell/startup/LanguageBootstrap.h"

#include "foundation/KXHttpRequestManager.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <memory>

namespace sorvel {

namespace {

bool succeeded(const QJsonValue& reply) {
    // Only the string "0" counts as success: a numeric resp_code gives an empty string from
    // toString and is taken as failure.
    return reply.toObject().value("resp_code").toString() == "0";
}

// The language-name dictionary of a configuration reply.
QVariantMap languageNamesOf(const QJsonValue& reply) {
    // A missing key at any level yields an empty object, so the setter then receives an empty map.
    return reply.toObject()
        .value("datas")
        .toObject()
        .value(KXHttpRequestManager::kAppId)
        .toObject()
        .toVariantMap();
}

// Counts the group's open requests down; the last one to end runs `ended`, on a later turn of the event loop
// so that the launch sequence has always returned first.
class RequestGroup {
  public:
    RequestGroup(int open, std::function<void()> ended) : open_(open), ended_(std::move(ended)) {}
    void leave() {
        if (--open_ == 0) {
            // Moving ended_ into the posted lambda leaves the group's own copy empty.
            QTimer::singleShot(0, [ended = std::move(ended_)] {
                KXLog("任务完成，返回主线程");
                if (ended) {
                    ended();
                }
            });
        }
    }

  private:
    int open_;
    std::function<void()> ended_;
};

void requestConfiguration(const QString& languageCode, const std::shared_ptr<RequestGroup>& group,
                          void (LanguageManger::*store)(const QVariantMap&)) {
    KXHttpRequestManager::sharedKXHttpRequestManager()->getMainAppConfigLanguse(
        languageCode,
        [group, store](const QJsonValue& reply) {
            if (succeeded(reply)) {
                (LanguageManger::sharedLanguageManger()->*store)(languageNamesOf(reply));
            }
            // Called on every reply, unsuccessful ones included, so a server that answers with an
            // error does not hold back groupEnded.
            group->leave();
        },
        [group](const NetError&) {
            KXLog("请求语音列表失败");
            group->leave();
        },
        LanguageBootstrap::kConfigurationTimeoutMs);
}

}  // namespace

void LanguageBootstrap::getLanguagConfig(std::function<void()> groupEnded) {
    KXHttpRequestManager* http = KXHttpRequestManager::sharedKXHttpRequestManager();
    LanguageManger* languages = LanguageManger::sharedLanguageManger();

    http->getBaiduOcrTokenSuccess(
        [](const QJsonValue& reply) {
            LanguageManger::sharedLanguageManger()->setAccessToken(
                reply.toObject().value("access_token").toString());
        },
        [](const NetError&) { KXLog("请求百度ocr token失败"); });

    // The count 2 must match the number of requestConfiguration calls below; otherwise groupEnded
    // runs too early or not at all.
    auto group = std::make_shared<RequestGroup>(2, std::move(groupEnded));
    requestConfiguration("zh", group, &LanguageManger::setChianLanguages);
    requestConfiguration(languages->readWebLanguageCode(), group, &LanguageManger::setAppLanguages);

    http->getAppUILanguseWithSuccess(
        [](const QJsonValue& reply) {
            if (succeeded(reply)) {
                LanguageManger::sharedLanguageManger()->setUiLanguageList(
                    uiLanguageListFrom(reply.toObject().value("datas")));
            }
        },
        [](const NetError&) {});
}

QVariantList LanguageBootstrap::uiLanguageListFrom(const QJsonValue& datas) {
    QVariantList list;
    // A datas that is not an array gives an empty list. An item that is not an object reads as
    // empty and is skipped by the empty-code check.
    for (const QJsonValue& item : datas.toArray()) {
        const QJsonObject entry = item.toObject();
        const QString code = entry.value("languageCode").toString();
        QString name = entry.value("languageName").toString();
        if (name.isEmpty()) {
            name = entry.value("languageCn").toString();
        }
        if (code.isEmpty() || name.isEmpty()) {
            continue;
        }
        list.append(QVariantMap{{"lang", code}, {"langName", name}});
    }
    return list;
}

}  // namespace sorvel
