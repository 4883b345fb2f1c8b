/*
 * Supplies the defaults that KXNetBaseScene requests start from. A header or parameter map set
 * through setMyRequestHeader or setMyParameters replaces the default as a whole and is not merged
 * into it.
 */
#include "foundation/KXNetBaseScene.h"

#include "foundation/KXUserInfoData.h"
#include "foundation/StringCoding.h"
#include "platform/AppVersion.h"
#include "platform/ServiceSettings.h"

namespace sorvel {

QMap<QString, QString> KXNetBaseScene::requestHeader() const {
    if (myHeaderParam_) {
        return *myHeaderParam_;
    }
    return {{QStringLiteral("Content-Type"), QStringLiteral("text/html;charset=utf-8")}};
}

std::optional<QVariantMap> KXNetBaseScene::requestParameters() const {
    if (myParam_) {
        return myParam_;
    }
    return commonParameters();
}

QString KXNetBaseScene::baseAddress(const QString& key) {
    QString address = ServiceSettings::shared().value(key);
    while (address.endsWith('/')) {
        address.chop(1);
    }
    return address;
}

QString KXNetBaseScene::backendBaseAddress() {
    return baseAddress(kBackendBaseUrlKey);
}

QVariantMap KXNetBaseScene::commonParameters() {
    // The shared mouse record is read on each call, so vid and pid come from the store and sn
    // comes from memory, which is empty before any mouse has reported.
    const KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    return {
        {"vid", QString::number(mouse->vid())},
        {"pid", QString::number(mouse->pid())},
        {"sn", mouse->sn()},
        {"channelName", QStringLiteral("KXWO")},
        {"macAddr", kx_getMacAddress()},
        {"clientversion", appVersion()},
    };
}

}  // namespace sorvel
