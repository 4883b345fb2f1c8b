/*
 * Tests the free functions of StringCoding: time stamps and date texts, MD5, SHA-256 and HMAC
 * digests, Base64, JSON parsing, form encoding, the MAC address lookup, punctuation trimming, and
 * hex and bit conversions. The time tests install a VirtualScheduler fixed at one moment through
 * Seam<Scheduler>, so the expected texts are exact. The RFC 1123 test compares against the output
 * of the system date command. The MAC test compares against the interface list under
 * /sys/class/net. Both therefore need a host that provides these.
 */
#include "fakes/VirtualScheduler.h"
#include "foundation/StringCoding.h"
#include "platform/Seam.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <map>

using namespace sorvel;
using sorvel::test::VirtualScheduler;

namespace {
// Replaces any earlier scheduler with one fixed at the given moment, which the time functions then
// read.
void setClock(const QDateTime& time) {
    Seam<Scheduler>::install(std::make_unique<VirtualScheduler>(time));
}

// Runs date in UTC under the C locale so day and month names come out in English. If date cannot
// run, the output is empty, which the caller rejects.
QString dateCommand(qint64 epoch) {
    QProcess date;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C");
    date.setProcessEnvironment(environment);
    date.start("date", {"-u", "-d", QString("@%1").arg(epoch), "+%a, %d %b %Y %H:%M:%S GMT"});
    date.waitForFinished();
    return QString::fromLatin1(date.readAllStandardOutput()).trimmed();
}
}  // namespace

TEST(StringCodingTime, StampsCountFromTheEpoch) {
    // From 1765704600789 ms, the stamp keeps whole seconds, 1765704600, and the current-time text
    // keeps all the milliseconds.
    setClock(QDateTime::fromMSecsSinceEpoch(1765704600789LL, QTimeZone::utc()));
    EXPECT_EQ(kx_getCurrentTimeStamp(), "1765704600");
    EXPECT_EQ(kx_currentTimeStr(), "1765704600789");
}

TEST(StringCodingTime, DateStringUsesTheCalendarYearInTheLastDaysOfDecember) {
    // 30 December 2024 already lies in the first week of 2025.
    setClock(QDateTime(QDate(2024, 12, 30), QTime(23, 59, 58)));
    // The digits are year, month, day, hour, minute and second, each zero-padded, as 07, 05 and 09
    // in the second case show.
    EXPECT_EQ(kx_getCurrentDateString(), "20241230235958");
    setClock(QDateTime(QDate(2026, 12, 31), QTime(7, 5, 9)));
    EXPECT_EQ(kx_getCurrentDateString(), "20261231070509");
}

TEST(StringCodingTime, Rfc1123DateMatchesTheDateCommandInEveryTimeZone) {
    // Epoch 0 is included so the very start of the epoch is checked too.
    for (const qint64 epoch : {1798675199LL, 1780000000LL, 0LL}) {
        const QString expected = dateCommand(epoch);
        ASSERT_FALSE(expected.isEmpty());
        // One instant given in three zones must give one GMT text, so the function has to convert
        // to UTC before formatting.
        for (const char* zone : {"UTC", "Asia/Shanghai", "America/Los_Angeles"}) {
            setClock(QDateTime::fromSecsSinceEpoch(epoch, QTimeZone(zone)));
            EXPECT_EQ(kx_rfc1123String(), expected) << zone;
        }
    }
}

TEST(StringCodingDigest, PublishedTestVectors) {
    // RFC 1321 and FIPS 180-2 vectors for "abc".
    EXPECT_EQ(kx_md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The 16-character form is characters 9 to 24 of the 32-character digest above.
    EXPECT_EQ(get32BitMD5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(get16BitMD5String("abc"), "3cd24fb0d6963f7d");
    // sha256Value gives lowercase hex, while the HMAC below gives Base64 of the raw digest, as the
    // conversion of its expected value shows.
    EXPECT_EQ(sha256Value("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 4231 test case 2.
    EXPECT_EQ(hmacSHA256WithSecret("Jefe", "what do ya want for nothing?"),
              QString::fromLatin1(
                  QByteArray::fromHex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843")
                      .toBase64()));
    // The translation service's published signature example: appid + q + salt + key.
    EXPECT_EQ(kx_md5(QStringLiteral("2015063000000001") + "apple" + "1435660288" + "12345678"),
              "f89f9594663708c1605f3d736d01d2d4");
}

TEST(StringCodingDigest, WholeTextAndUtf8SecretsAreHashed) {
    // References from Python's hashlib and hmac.
    EXPECT_EQ(kx_md5(QString::fromUtf8("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
    // The Chinese secret checks that the key is hashed as its UTF-8 bytes.
    EXPECT_EQ(hmacSHA256WithSecret("密钥", "host: x\ndate: y"),
              "cJOnBfjaGSlTbWSinXqGaRgEIoZWTkawVhF6HS1RFek=");
}

TEST(StringCodingDigest, FileDigestOrEmptyTextWhenThereIsNoFile) {
    QTemporaryDir dir;
    QFile file(dir.filePath("abc.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    EXPECT_EQ(getFileMD5StrFromPath(file.fileName()), "900150983cd24fb0d6963f7d28e17f72");
    // A missing file gives an empty but non-null string.
    EXPECT_EQ(getFileMD5StrFromPath(dir.filePath("missing")), "");
    EXPECT_FALSE(getFileMD5StrFromPath(dir.filePath("missing")).isNull());
}

TEST(StringCodingEncoding, Base64RoundTripAndStrictDecoding) {
    EXPECT_EQ(kx_base64EncodeString("中文 Base64?"), "5Lit5paHIEJhc2U2ND8=");  // Python's base64
    EXPECT_EQ(base64EncodeString("中文 Base64?"), "5Lit5paHIEJhc2U2ND8=");
    // Decoding returns an optional that holds text only when the input is well-formed Base64 of
    // valid UTF-8.
    EXPECT_EQ(kx_base64DecodeString("5Lit5paHIEJhc2U2ND8="), QString("中文 Base64?"));
    EXPECT_EQ(base64DecodeString(""), QString(""));
    // Each input breaks strict decoding in one way: an embedded space or line break, misplaced or
    // missing padding, characters outside the alphabet, or bytes that are not UTF-8.
    for (const char* bad :
         {"5Lit 5paH", "5Li 5paH", "5Lit\n5pa", "5L=t5paH", "5Lit5paHIEJhc2U2ND8", "@@@@", "/w=="}) {
        EXPECT_FALSE(kx_base64DecodeString(bad).has_value()) << bad;  // "/w==" is 0xFF: not UTF-8
    }
}

TEST(StringCodingEncoding, JsonTextToObject) {
    // The result is a QVariant holding nested maps and lists.
    const QVariant parsed = dictionaryWithJsonString(R"({"code":"0","data":{"text":"你好"},"n":[1,2]})");
    EXPECT_EQ(parsed.toMap().value("data").toMap().value("text").toString(), "你好");
    EXPECT_EQ(parsed.toMap().value("n").toList().size(), 2);
    // Empty or truncated JSON gives an invalid QVariant, not an empty map.
    EXPECT_FALSE(dictionaryWithJsonString("").isValid());
    EXPECT_FALSE(dictionaryWithJsonString("{\"a\":").isValid());
}

// Space becomes +, letters, digits and ~-._ stay as they are, and every other UTF-8 byte becomes
// %XX in uppercase hex.
TEST(StringCodingEncoding, FormEncodingMatchesPythonQuotePlus) {
    // Expected column made with: python3 -c "from urllib.parse import quote_plus; print(quote_plus(text))"
    const std::map<QString, QString> table{
        {"a b", "a+b"},
        {"C++", "C%2B%2B"},
        {"a&b=c", "a%26b%3Dc"},
        {"é", "%C3%A9"},
        {"中文 翻译", "%E4%B8%AD%E6%96%87+%E7%BF%BB%E8%AF%91"},
        {"~-._", "~-._"},
        {"/?#[]@", "%2F%3F%23%5B%5D%40"},
        {"100%", "100%25"},
        {"a+b/c==", "a%2Bb%2Fc%3D%3D"},
        {"😀", "%F0%9F%98%80"},
        {"line\nbreak", "line%0Abreak"},
        {"*'()!$,;:", "%2A%27%28%29%21%24%2C%3B%3A"},
        {"AZaz09", "AZaz09"},
        {"", ""},
    };
    for (const auto& [text, expected] : table) {
        EXPECT_EQ(mm_urlencode(text), expected) << text.toStdString();
    }
}

TEST(StringCodingDevice, MacAddressOfTheFirstNonLoopbackInterface) {
    // Independent reference: the kernel's own list, in interface index order.
    std::map<int, QString> byIndex;
    for (const QString& name : QDir("/sys/class/net").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        auto read = [&](const char* file) {
            QFile f(QString("/sys/class/net/%1/%2").arg(name, file));
            return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
        };
        const QString address = read("address").toUpper();
        // Interfaces whose type reads 772, whose address is not 17 characters, or whose address is
        // all zeros are left out of the reference.
        if (read("type") != "772" && address.size() == 17 && address != "00:00:00:00:00:00") {
            // Keyed by ifindex, so begin() gives the entry with the lowest index.
            byIndex[read("ifindex").toInt()] = address;
        }
    }
    // With no qualifying interface, the function must return a null string.
    if (byIndex.empty()) {
        EXPECT_TRUE(kx_getMacAddress().isNull());
    } else {
        EXPECT_EQ(kx_getMacAddress(), byIndex.begin()->second);
    }
}

// The results fit stripping marks from both ends first and trimming white space afterwards. White
// space at an end stops the stripping, and is itself removed.
TEST(StringCodingText, PunctuationTrimming) {
    EXPECT_EQ(deleteCharacters("。？打开计算器！"), "打开计算器！");
    EXPECT_EQ(deleteCharacters(" 。打开。 "), "。打开。") << "punctuation behind white space stays";
    EXPECT_EQ(deleteCharacters("\"(open)\""), "open");
    EXPECT_EQ(deleteCharacters("\"(open)\" \n"), "open)\"") << "the trailing line break shields the marks";
    EXPECT_EQ(deleteCharacters("，好，"), "，好，") << "the full-width comma is not in the set";
    EXPECT_EQ(deleteCharacters("¥€•「」"), "");
    // Empty input gives a null string.
    EXPECT_TRUE(deleteCharacters("").isNull());
    // A word not in the map comes back unchanged.
    EXPECT_EQ(puncMapByPuncStr("逗号"), "逗号");
    // True only for a single mark in the set. The full-width semicolon and a doubled 。 both fail.
    EXPECT_TRUE(punctuationComparison("？"));
    EXPECT_TRUE(punctuationComparison("!"));
    EXPECT_FALSE(punctuationComparison("；"));
    EXPECT_FALSE(punctuationComparison("。。"));
}

TEST(StringCodingText, HexAndBitTexts) {
    // Each hex digit becomes four bits regardless of case, and a non-hex digit is dropped, so G1
    // gives only 0001.
    EXPECT_EQ(getBinaryByHex("a5"), "10100101");
    EXPECT_EQ(getBinaryByHex("A5"), "10100101");
    EXPECT_EQ(getBinaryByHex("G1"), "0001");
    EXPECT_EQ(getBinaryByHex(""), "");
    EXPECT_EQ(convertDecimalSystemFromBinarySystem("10100101"), "165");
    EXPECT_EQ(convertDecimalSystemFromBinarySystem(""), "0");
    // Digits are weighted by place without being checked: 12 gives 1×2 + 2×1 = 4, and 1x1 gives 4
    // + 0 + 1 = 5, with x counting as zero.
    EXPECT_EQ(convertDecimalSystemFromBinarySystem("12"), "4") << "each digit counts with its own value";
    EXPECT_EQ(convertDecimalSystemFromBinarySystem("1x1"), "5");
    // An odd count of digits is padded on the left: ABC reads as 0ABC, giving 0x0a 0xbc. 1G keeps
    // only the 1, giving the single byte 0x01.
    EXPECT_EQ(convertHexStrToData("ABC"), QByteArray("\x0a\xbc", 2));
    EXPECT_EQ(convertHexStrToData("00ff10"), QByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(convertHexStrToData("1G"), QByteArray("\x01", 1));
    EXPECT_TRUE(convertHexStrToData("").isNull());
}

// Parts are joined with the separator between them and none after the last; an empty list gives a
// null string.
TEST(StringCodingText, JoiningComponents) {
    EXPECT_EQ(mm_stringByCombineComponents({"a", "b", "c"}, "\n"), "a\nb\nc");
    EXPECT_EQ(mm_stringByCombineComponents({"a", "b", "c"}, ""), "abc");
    EXPECT_TRUE(mm_stringByCombineComponents({}, ",").isNull());
}
