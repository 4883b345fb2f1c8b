/*
 * Builds one usage event. The constructor fills the client and mouse fields in a fixed order:
 * system data, then product data, then event data. The IPv4 lookup is split in two so that
 * chooseIPAddress can be given interface lists directly, without the real network.
 */
#include "foundation/usage/KXStatisticalEventModel.h"

#include "foundation/KXUserInfoData.h"
#include "foundation/StringCoding.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QUuid>

#include <algorithm>

namespace sorvel {

KXStatisticalEventModel::KXStatisticalEventModel() {
    getSystemInfo();
    getProductInfo();
    // Runs last, so the mouse serial number that getProductInfo put in eventTarget is replaced by
    // a fresh uppercase UUID.
    initEventInfo();
}

void KXStatisticalEventModel::getSystemInfo() {
    pcType = QStringLiteral("Linux");
    clientIp = getIPAddress();
    clientMac = kx_getMacAddress();
    clientVersion = QCoreApplication::applicationVersion();
}

void KXStatisticalEventModel::getProductInfo() {
    channelName = QStringLiteral("苹果电脑");
    deviceType = QStringLiteral("MOUSE");
    const KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    deviceVid = QString::number(mouse->vid());
    devicePid = QString::number(mouse->pid());
    eventTarget = mouse->sn();
}

void KXStatisticalEventModel::initEventInfo() {
    eventTarget = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString KXStatisticalEventModel::chooseIPAddress(const QList<InterfaceAddresses>& interfaces) {
    for (const InterfaceAddresses& interface : interfaces) {
        // Interfaces that are down or loopback are skipped; an interface with only IPv6 addresses
        // leaves last empty, and the search moves on to the next one.
        if (!interface.usable) {
            continue;
        }
        QString last;
        for (const QNetworkAddressEntry& entry : interface.entries) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                last = entry.ip().toString();
            }
        }
        if (!last.isEmpty()) {
            return last;
        }
    }
    return {};
}

QString KXStatisticalEventModel::getIPAddress() {
    QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    // Sorted by index, so the first usable interface is the one with the lowest system index.
    std::sort(all.begin(), all.end(),
              [](const QNetworkInterface& a, const QNetworkInterface& b) { return a.index() < b.index(); });
    QList<InterfaceAddresses> interfaces;
    for (const QNetworkInterface& interface : all) {
        const auto flags = interface.flags();
        interfaces.append(
            {flags.testFlag(QNetworkInterface::IsUp) && !flags.testFlag(QNetworkInterface::IsLoopBack),
             interface.addressEntries()});
    }
    return chooseIPAddress(interfaces);
}

}  // namespace sorvel
