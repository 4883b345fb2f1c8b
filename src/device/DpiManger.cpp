/*
 * Maps the sensor's DPI steps between the texts on the settings page, list positions and the codes
 * the mouse uses. Types 2, 5, 6 and 7 translate a position through a fixed table on the way out
 * and through bound searches on the way back; the other types use the position itself as the code.
 * setDpiNumByIndex checks a position against the current list and the code table, then hands the
 * code to the sender that the connection mode picks.
 */
#include "device/DpiManger.h"

#include "device/KXHidHelper.h"
#include "foundation/KXUserInfoData.h"
#include "platform/Log.h"

#include <span>
#include <vector>

namespace sorvel {

namespace {

// DPI steps of each sensor type 1 to 7, position 0 first.
const std::vector<int>& stepsOf(qint64 type) {
    static const std::vector<std::vector<int>> steps{
        {600, 800, 1000, 1200, 1600},
        {800, 1200, 1600, 2400},
        {600, 800, 1000, 1300, 1600},
        {800, 1000, 1200, 1600},
        {800, 1000, 1200, 1600},
        {800, 1200, 1600, 2400, 3200, 4000},
        {800, 1000, 1200, 1600, 1800, 2400},
    };
    // Types count from 1, so type 1 reads entry 0; both callers of stepTexts pass a type from 1 to
    // 7.
    return steps[static_cast<size_t>(type - 1)];
}

QStringList stepTexts(qint64 type) {
    QStringList texts;
    for (int dpi : stepsOf(type)) {
        texts << QStringLiteral("%1dpi").arg(dpi);
    }
    return texts;
}

qint64 sensorType() {
    return KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->type();
}

// Codes of the sensors whose codes are not their positions.
constexpr int kType2Codes[] = {17, 30, 46, 62};
constexpr int kType5Codes[] = {3, 4, 5, 6};
constexpr int kType6Codes[] = {14, 23, 34, 45, 56, 66};
constexpr int kType7Codes[] = {21, 26, 32, 42, 48, 63};

// For a table type, a position maps to its code by index, e.g. type 6 position 2 gives 34.
std::optional<std::span<const int>> codeTableOf(qint64 type) {
    switch (type) {
        case 2:
            return kType2Codes;
        case 5:
            return kType5Codes;
        case 6:
            return kType6Codes;
        case 7:
            return kType7Codes;
        default:
            return std::nullopt;  // the code is the position itself
    }
}

// The first position whose bound the code does not pass; the number of bounds when it passes them all.
qsizetype positionBelow(int code, std::initializer_list<int> bounds, bool inclusive) {
    qsizetype position = 0;
    for (int bound : bounds) {
        if (inclusive ? code <= bound : code < bound) {
            return position;
        }
        ++position;
    }
    return position;
}

}  // namespace

DpiManger* DpiManger::sharedDpiManger() {
    return &SharedInstance<DpiManger>::get();
}

void DpiManger::setMouseDpiArrayWithType(qint64 type) {
    if (type < 1 || type > 7) {
        return;
    }
    dpiArray_ = stepTexts(type);
}

QStringList DpiManger::getMouseDpiArray() const {
    // Until a list is set, the type-1 steps are returned, so the page has five texts to show.
    return dpiArray_.isEmpty() ? stepTexts(1) : dpiArray_;
}

qsizetype DpiManger::getIndexWithDpiString(const QString& step) const {
    return getMouseDpiArray().indexOf(step);
}

qsizetype DpiManger::getIndexWithDpiNum(int dpiCode) const {
    switch (sensorType()) {
        case 2:
            // Type 2: code 17 gives 0, 30 gives 1, 46 gives 2, and 62 or above gives 3.
            return positionBelow(dpiCode, {30, 46, 62}, false);
        case 5:
            // Codes start at 3; a lower one names no step, which lies past the four steps.
            return dpiCode >= 3 ? qsizetype{dpiCode - 3} : qsizetype{std::size(kType5Codes)};
        case 6:
            // Type 6: 14 gives 0, 34 gives 2, and 60 or above gives 5, the last step.
            return positionBelow(dpiCode, {20, 30, 40, 50, 60}, false);
        case 7:
            // Type 7 bounds are its codes and are inclusive: 26 gives 1, 63 gives 5, and 64 gives
            // 6, past the six steps.
            return positionBelow(dpiCode, {21, 26, 32, 42, 48, 63}, true);
        default:
            return dpiCode;
    }
}

std::optional<int> DpiManger::getDpiNumWithIndex(qsizetype position) const {
    if (position < 0) {
        return std::nullopt;
    }
    const auto table = codeTableOf(sensorType());
    if (!table) {
        // Types without a table send the position as the code, e.g. position 3 gives code 3.
        return static_cast<int>(position);
    }
    if (position >= static_cast<qsizetype>(table->size())) {
        return std::nullopt;
    }
    return (*table)[static_cast<size_t>(position)];
}

void DpiManger::setDpiNumByIndex(qsizetype position) {
    if (position < 0 || position >= getMouseDpiArray().size()) {
        KXLog("no DPI step at position %1; nothing sent", position);
        return;
    }
    const std::optional<int> code = getDpiNumWithIndex(position);
    if (!code) {
        KXLog("the sensor has no DPI code for position %1; nothing sent", position);
        return;
    }
    // The Bluetooth path needs the full command bytes, while the USB path takes only the code and
    // builds its own report. A missing sender drops the step without a log line.
    if (KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->connectedOverBluetoothOnly()) {
        const QByteArray command = KXHidHelper::sharedManager()->sendSetDpiNum(*code);
        if (bluetoothSender_) {
            bluetoothSender_(command);
        }
    } else if (usbDpiWriter_) {
        usbDpiWriter_(*code);
    }
}

}  // namespace sorvel
