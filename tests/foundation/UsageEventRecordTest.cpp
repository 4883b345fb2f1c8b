/*
 * Checks how a usage event record picks its client address from a list of interfaces, and what a
 * newly built record holds. The address test passes interface lists straight to the static
 * chooser, so no real network is read. The creation test first sets the application version and
 * the shared mouse serial, then builds two records and compares their fields. Last, it passes a
 * record to the shared request manager's statistical upload and checks that neither callback runs.
 */
#include "foundation/KXHttpRequestManager.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/usage/KXStatisticalEventModel.h"

#include <QCoreApplication>
#include <QUuid>

#include <gtest/gtest.h>

namespace sorvel {
namespace {

QNetworkAddressEntry entry(const char* address) {
    QNetworkAddressEntry result;
    result.setIp(QHostAddress(QString::fromLatin1(address)));
    return result;
}

TEST(UsageEventRecord, TheClientAddressIsTheLastIpv4OfTheFirstUsableInterface) {
    using Interfaces = QList<KXStatisticalEventModel::InterfaceAddresses>;
    struct Case {
        const char* name;
        Interfaces interfaces;
        const char* expected;
    };
    const Case cases[] = {
        {"two addresses",
         {{true, {entry("192.0.2.10"), entry("fe80::1"), entry("192.0.2.20")}}},
         "192.0.2.20"},
        {"a down or loopback interface is passed over",
         {{false, {entry("127.0.0.1")}}, {true, {entry("198.51.100.7")}}},
         "198.51.100.7"},
        {"IPv6 only, then IPv4",
         {{true, {entry("2001:db8::5")}}, {true, {entry("203.0.113.9")}}},
         "203.0.113.9"},
        {"nothing usable", {{false, {entry("192.0.2.1")}}}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KXStatisticalEventModel::chooseIPAddress(c.interfaces), QString::fromLatin1(c.expected))
            << c.name;
    }
}

TEST(UsageEventRecord, CreationFillsTheClientAndMouseFieldsAndANewEventId) {
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.2"));
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setSn(QStringLiteral("SN-1"));
    // Two records are built so their event targets can be compared, since each construction must
    // draw a new UUID.
    const KXStatisticalEventModel first;
    const KXStatisticalEventModel second;
    EXPECT_EQ(first.pcType, QStringLiteral("Linux"));
    EXPECT_EQ(first.clientVersion, QStringLiteral("1.4.2"));
    EXPECT_EQ(first.channelName, QStringLiteral("苹果电脑"));
    EXPECT_EQ(first.deviceType, QStringLiteral("MOUSE"));
    EXPECT_EQ(first.deviceVid, QStringLiteral("0")) << "no mouse identified yet";
    EXPECT_EQ(first.devicePid, QStringLiteral("0"));
    // 36 is the length of a hyphenated UUID without braces: 32 hex digits in groups of 8-4-4-4-12,
    // plus four hyphens.
    EXPECT_EQ(first.eventTarget.size(), 36);
    EXPECT_FALSE(QUuid::fromString(first.eventTarget).isNull()) << "the serial is replaced by a UUID";
    EXPECT_NE(first.eventTarget, second.eventTarget);
    EXPECT_TRUE(first.eventTypeId.isEmpty());
    EXPECT_TRUE(first.eventInfo.isEmpty());

    // Both callbacks set the same flag, so any call at all, success or error, fails the
    // expectation below.
    bool called = false;
    KXHttpRequestManager::sharedKXHttpRequestManager()->sendPostRequestWithStatisticalModel(
        first, [&](const QJsonValue&) { called = true; }, [&](const NetError&) { called = true; });
    EXPECT_FALSE(called) << "the upload sends nothing and calls neither callback";
}

}  // namespace
}  // namespace sorvel
