#pragma once

#include <QList>
#include <QNetworkAddressEntry>
#include <QString>

namespace sorvel {

// One usage event: what happened, on which computer and client, and with which mouse. Creating it fills the
// client and mouse fields from the running system; the event fields are left for the caller. Nothing in the
// program creates or uploads one, so no usage data leaves the computer.
class KXStatisticalEventModel {
  public:
    KXStatisticalEventModel();

    QString eventTypeId;
    QString eventTypeName;
    QString pcType;
    QString clientMac;
    QString clientIp;
    QString clientVersion;
    QString identifyLang;
    QString translationLang;
    QString eventInfo;
    QString eventInfo1;
    QString channelName;
    QString deviceType;
    QString devicePid;
    QString deviceVid;
    QString eventTarget;

    // The IPv4 address of the computer's first network interface that is up and not the loopback, read from
    // the interface list (never from a command); of several addresses the last one. Empty when there is none.
    static QString getIPAddress();

    // The chosen address among interfaces given in index order, each as (is up and not loopback, addresses).
    struct InterfaceAddresses {
        bool usable = false;
        QList<QNetworkAddressEntry> entries;
    };
    static QString chooseIPAddress(const QList<InterfaceAddresses>& interfaces);

  private:
    void getSystemInfo();
    void getProductInfo();
    void initEventInfo();
};

}  // namespace sorvel
