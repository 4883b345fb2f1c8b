/*
 * Checks that the udev rules file grants access to exactly the receivers that the shipped
 * configuration lists. configuredReceivers gathers vendor/product pairs from the identification
 * arrays of every JSON file under the resources tree, and DeviceIdentification::receiverOf decides
 * which entries count as receivers. The test reads each rules line, requires it to match one fixed
 * form, and compares the two sets.
 */
#include "device/DeviceIdentification.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

using namespace sorvel;

namespace {
using IdPair = QPair<quint16, quint16>;

// The vendor and product ids of every receiver that the shipped configuration files list.
QSet<IdPair> configuredReceivers() {
    QSet<IdPair> pairs;
    // Subfolders are searched too. An unreadable file is skipped, and a file that is not a JSON
    // object or has no identification array gives an empty array, so it adds nothing.
    QDirIterator files(SORVEL_RESOURCES_SOURCE_DIR, {"*.json"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QJsonArray entries =
            QJsonDocument::fromJson(file.readAll()).object().value("identification").toArray();
        for (const QJsonValue& entry : entries) {
            // Entries that receiverOf turns down add no pair.
            if (const auto receiver = DeviceIdentification::receiverOf(entry.toObject().toVariantMap())) {
                pairs.insert({receiver->vid, receiver->pid});
            }
        }
    }
    return pairs;
}

TEST(UdevRule, GivesTheLoggedInUserExactlyTheConfiguredReceivers) {
    QFile rules(QStringLiteral(SORVEL_RESOURCES_SOURCE_DIR) + "/udev/70-sorvel-receiver.rules");
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly | QIODevice::Text));
    // Only lower-case four-digit ids match, so a line written with "1EA8" fails the assertion
    // below.
    static const QRegularExpression rule(
        "^SUBSYSTEM==\"hidraw\", ATTRS\\{idVendor\\}==\"([0-9a-f]{4})\", "
        "ATTRS\\{idProduct\\}==\"([0-9a-f]{4})\", TAG\\+=\"uaccess\"$");
    QSet<IdPair> inRules;
    while (!rules.atEnd()) {
        const QString line = QString::fromUtf8(rules.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const QRegularExpressionMatch match = rule.match(line);
        ASSERT_TRUE(match.hasMatch()) << qPrintable(line);
        inRules.insert({static_cast<quint16>(match.captured(1).toUInt(nullptr, 16)),
                        static_cast<quint16>(match.captured(2).toUInt(nullptr, 16))});
    }
    // Set equality makes a missing rule and an extra rule both fail, while duplicate rule lines
    // collapse into one pair.
    EXPECT_EQ(inRules, configuredReceivers());
}

}  // namespace
