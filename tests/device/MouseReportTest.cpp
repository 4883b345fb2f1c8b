/*
 * Tests the byte-level mouse protocol through pure functions: the command bytes built by the
 * shared HID helper, key codes read from report byte 5, nibble-wise decimal reading, serial text,
 * Bluetooth audio frame detection, and device-info replies read within their length. Each case
 * gives input bytes and the value the function must return, so the tables double as a description
 * of the protocol.
 */
#include "device/DeviceInfoReply.h"
#include "device/KXHidHelper.h"
#include "device/MouseReport.h"
#include "support/ScriptedMouse.h"

#include <gtest/gtest.h>

using namespace sorvel;

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

}  // namespace

TEST(KXHidHelper, BuildsTheCommandBytes) {
    auto* helper = KXHidHelper::sharedManager();
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* expected;
    };
    // Each command is shown as lower-case hex without separators. A DPI of 300 is 0x12C, and only
    // its low byte 0x2C is sent.
    const Case cases[] = {
        {"get device information", helper->sendGetBleInfo(), "0a04a00000"},
        {"set DPI 46", helper->sendSetDpiNum(46), "0a03222e"},
        {"set DPI 300 keeps the low byte", helper->sendSetDpiNum(300), "0a03222c"},
        {"URL key on", helper->sendSetURLState(1), "0a032301"},
        {"URL key off", helper->sendSetURLState(0), "0a032300"},
        {"Return", helper->sendEnter(), "0a05a1002803"},
        {"Backspace", helper->sendDel(), "0a05a1002a03"},
        {"Command-V", helper->sendControlV(), "0a05a1081901"},
        {"lighting", helper->sendSetLedState(1), "0f032101"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MouseReport::reportText(c.bytes), QString::fromLatin1(c.expected)) << c.what;
    }
}

TEST(MouseReport, DecodesKeyCodesFromByteFive) {
    using enum MouseReport::AudioGateEffect;
    struct Case {
        quint8 byte5;
        PressType code;
        MouseReport::AudioGateEffect gate;
    };
    // Byte 5's two hex digits are read as the decimal key code, so 0x21 becomes 21. 0x42 is the
    // exception and maps to 53, while 0x53, 0x05, 0x00 and 0xFF give no key. Keys 21 to 32
    // alternate between starting and stopping the audio gate.
    const Case cases[] = {
        {0x21, 21, Start},
        {0x22, 22, Stop},
        {0x23, 23, Start},
        {0x24, 24, Stop},
        {0x25, 25, Start},
        {0x26, 26, Stop},
        {0x27, 27, Start},
        {0x28, 28, Stop},
        {0x31, 31, Start},
        {0x32, 32, Stop},
        {0x41, 41, None},
        {0x43, 43, None},
        {0x51, 51, Start},
        {0x52, 52, Start},
        {0x54, 54, None},
        // 0x42 is the dialog key 53; 0x53 itself names no key.
        {0x42, 53, None},
        {0x53, 0, None},
        {0x05, 0, None},
        {0x00, 0, None},
        {0xFF, 0, None},
    };
    for (const Case& c : cases) {
        const auto key = MouseReport::keyCodeOf(test::keyReport(c.byte5));
        EXPECT_EQ(key.code, c.code) << int(c.byte5);
        EXPECT_EQ(key.gate, c.gate) << int(c.byte5);
    }
    // Byte 5 is read only when the report has it.
    EXPECT_EQ(MouseReport::keyCodeOf(hex("0a0000000021").left(5)).code, 0);
}

TEST(MouseReport, ReadsHexDigitsAsDecimal) {
    // Reading stops at the first nibble above 9, so 0x1A gives 1 and 0xA5 gives 0.
    const std::pair<quint8, int> cases[] = {{0x01, 1}, {0x12, 12}, {0x1A, 1},
                                            {0xA5, 0}, {0x99, 99}, {0x00, 0}};
    for (auto [byte, value] : cases) {
        EXPECT_EQ(MouseReport::hexDigitsAsDecimal(byte), value) << int(byte);
    }
}

TEST(MouseReport, BuildsTheSerialText) {
    // The result is a fixed prefix followed by the six bytes in hex, with the second byte shown as
    // 00. Fewer than six bytes give an empty string.
    EXPECT_EQ(MouseReport::getSN(hex("123456789abc")), "kxwo120056789abc");
    EXPECT_EQ(MouseReport::getSN(hex("ffffffffffff")), "kxwoff00ffffffff");
    EXPECT_EQ(MouseReport::getSN(hex("1234567890")), "");
}

TEST(MouseReport, TellsBluetoothAudioByHeaderAndLength) {
    // An audio frame is exactly 32 bytes long, with 0x9c followed by 0x31 or 0x33. A 31-byte frame
    // or a second byte of 0x32 does not count.
    QByteArray frame(32, '\0');
    frame[0] = '\x9c';
    frame[1] = '\x31';
    EXPECT_TRUE(MouseReport::isBluetoothAudio(frame));
    frame[1] = '\x33';
    EXPECT_TRUE(MouseReport::isBluetoothAudio(frame));
    EXPECT_FALSE(MouseReport::isBluetoothAudio(frame.left(31)));
    frame[1] = '\x32';
    EXPECT_FALSE(MouseReport::isBluetoothAudio(frame));
}

TEST(DeviceInfoReply, ReadsTheFieldsAtTheirPositions) {
    // connected, random, battery 80, DPI code 46, no key, byte 6 = 9, byte 7 = 0x23, version 5, byte 9 = 1,
    // then the serial bytes.
    const auto reply = DeviceInfoReply::read(hex("0a01aa502e0009230501123456789abc"));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->connectedByte, 1);
    EXPECT_EQ(reply->battery, 80);
    EXPECT_EQ(reply->dpiCode, 46);
    EXPECT_EQ(reply->lighting, 9);
    // The sensor type is the low nibble of byte 7, so 0x23 gives 3.
    EXPECT_EQ(reply->sensorType, 3);
    EXPECT_EQ(reply->firmwareVersion, 5);
    // The two-byte model is byte 9 << 8 | byte 6, which gives 0x0109 = 265. The one-byte model
    // combines the high nibble of byte 9 with the high nibble of byte 7, which gives 0x02.
    EXPECT_EQ(reply->modelNumber(true), 265);
    EXPECT_EQ(reply->modelNumber(false), 2);
    EXPECT_EQ(reply->serial, "kxwo120056789abc");
}

TEST(DeviceInfoReply, ModelNumberForms) {
    struct Case {
        const char* bytes;
        int oneByte;
        int twoByte;
        int sensor;
    };
    // Tracing the table: the two-byte form is byte 9 << 8 | byte 6, for example 0x10 and 0x00 give
    // 4096. The one-byte form is (byte 9 & 0xF0) | (byte 7 >> 4), for example 0xFF and 0xFF give
    // 0xFF. Every row is 10 bytes, so none of them carries a serial.
    const Case cases[] = {
        {"0a0000000000092305 01", 0x02, 265, 3},
        {"0a0000000000002300 10", 0x12, 4096, 3},  // one-byte form: 0x12 = 18
        {"0a00000000000 0a300 00", 0x0A, 0, 3},    // byte 7 = 0xA3: sensor 3, model low nibble 0xA
        {"0a00000000000 0ff00 ff", 0xFF, 65280, 15},
    };
    for (const Case& c : cases) {
        // The spaces only group the bytes for reading and are removed before parsing.
        QByteArray bytes = hex(QByteArray(c.bytes).replace(" ", ""));
        const auto reply = DeviceInfoReply::read(bytes);
        ASSERT_TRUE(reply.has_value()) << c.bytes;
        EXPECT_EQ(reply->oneByteModel, c.oneByte) << c.bytes;
        EXPECT_EQ(reply->twoByteModel, c.twoByte) << c.bytes;
        EXPECT_EQ(reply->sensorType, c.sensor) << c.bytes;
        EXPECT_FALSE(reply->hasSerial());
    }
}

TEST(DeviceInfoReply, ShortRepliesAreNotReadPastTheirEnd) {
    const QByteArray full = hex("0a01aa502e0009230501123456789abc");
    for (int size = 0; size < DeviceInfoReply::MinSize; ++size) {
        EXPECT_FALSE(DeviceInfoReply::read(full.left(size)).has_value()) << size;
    }
    // 10 to 15 bytes: every field but the serial number.
    for (int size = DeviceInfoReply::MinSize; size < DeviceInfoReply::SizeWithSerial; ++size) {
        const auto reply = DeviceInfoReply::read(full.left(size));
        ASSERT_TRUE(reply.has_value()) << size;
        EXPECT_EQ(reply->twoByteModel, 265);
        EXPECT_FALSE(reply->hasSerial()) << size;
    }
}
