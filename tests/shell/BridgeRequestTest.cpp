/*
 * Pins down the bridge's request parsing and reply shaping. bridgeParameters splits a request into
 * named parameters and logs why a malformed one is refused; bridgeInteger and bridgeBoolean read
 * parameter texts. bridgeEnvelope wraps a result in the JSON reply, and bridgeReplyScript turns it
 * into a page call only for a name that isPageFunctionName accepts. Every test is table-driven and
 * uses no seams or fakes.
 */
#include "shell/bridge/BridgeReply.h"
#include "shell/bridge/BridgeRequest.h"

#include "platform/Log.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace sorvel;

TEST(BridgeRequest, ParametersOfRequestTexts) {
    struct Case {
        QString request;
        BridgeParameters parameters;
    };
    // In the first case "b", "c" and an empty name are kept, "d" without "=" is dropped and
    // "e=f=g" with two "=" is dropped. A search_engine value containing "=" survives only as the
    // sole parameter. Two "?" void the whole request, escapes are not decoded, and for a repeated
    // name the last value wins.
    const Case cases[] = {
        {"a?b=1&c=&=3&d&e=f=g", {{"b", "1"}, {"c", ""}, {"", "3"}}},
        {"a?search_engine=QUI=", {{"search_engine", "QUI="}}},
        {"a?search_engine=aHR0cHM6Ly94Lnk/cT0=", {{"search_engine", "aHR0cHM6Ly94Lnk/cT0="}}},
        {"a?x=1&search_engine=QUI=", {{"x", "1"}}},
        {"a?b=1?c=2", {}},
        {"a", {}},
        {"", {}},
        {"a?", {}},
        {"a?=", {}},
        {"a?k=%E4%BD%A0", {{"k", "%E4%BD%A0"}}},
        {"a?k=1&k=2", {{"k", "2"}}},
        // A keyword's target runs raw to the end of the request, whatever it holds.
        {"voiceSearch/addKeyWord?keyword=x&content=/a?b=1&c", {{"keyword", "x"}, {"content", "/a?b=1&c"}}},
        {"voiceSearch/addKeyWord?keyword=x&content=a&b=c", {{"keyword", "x"}, {"content", "a&b=c"}}},
        {"voiceSearch/addKeyWord?keyword=x&content=q=1=2", {{"keyword", "x"}, {"content", "q=1=2"}}},
        {"voiceSearch/addKeyWord?keyword=x&content=%E4%BD%A0", {{"keyword", "x"}, {"content", "%E4%BD%A0"}}},
        {"voiceSearch/addKeyWord?keyword=x&cmdType=1&content=",
         {{"keyword", "x"}, {"cmdType", "1"}, {"content", ""}}},
        {"voiceSearch/addKeyWord?keyword=x&content=file:///Applications/Music Box.app/",
         {{"keyword", "x"}, {"content", "file:///Applications/Music Box.app/"}}},
        // "content=" straight after the "?", or without any "?": no other parameters.
        {"voiceSearch/addKeyWord?content=/a?b", {{"content", "/a?b"}}},
        {"voiceSearch/addKeyWordcontent=/a", {{"content", "/a"}}},
        // Without "content=" the general rules apply.
        {"voiceSearch/addKeyWord?keyword=x", {{"keyword", "x"}}},
        // Only adding keeps "?" and "&" in the target: an edit loses them.
        {"voiceSearch/editKeyWord?id=5&content=/a?b=1", {}},
    };
    for (const Case& c : cases) {
        // Parameters are compared as a whole, so an extra or missing name fails as surely as a
        // wrong value.
        EXPECT_EQ(bridgeParameters(c.request), c.parameters) << c.request.toStdString();
    }
}

TEST(BridgeRequest, MalformedRequestsAreLogged) {
    QStringList lines;
    // The sink collects every logged line; it is reset at the end because the lambda refers to the
    // local list.
    log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    struct Case {
        QString request;
        QString logged;
    };
    const Case cases[] = {
        {"", "链接为空！"},
        {"device/deviceSetting", "链接不包含参数！"},
        {"a?b=1?c=2", "链接不合法！链接包含多个\"?\""},
        {"voiceSearch/addKeyWord?keyword=x", "'o' character not found"},
    };
    for (const Case& c : cases) {
        lines.clear();
        bridgeParameters(c.request);
        ASSERT_EQ(lines.size(), 1) << c.request.toStdString();
        EXPECT_TRUE(lines[0].trimmed().endsWith(c.logged)) << lines[0].toStdString();
    }
    log::setSinkForTesting(nullptr);
}

TEST(BridgeRequest, IntegerAndBooleanReadings) {
    struct Case {
        QString text;
        int integer;
        bool boolean;
    };
    const Case cases[] = {
        {"1", 1, true},
        {"0", 0, false},
        {"", 0, false},
        {"true", 0, true},
        {"YES", 0, true},
        {"yes", 0, true},
        {"no", 0, false},
        {"false", 0, false},
        {"  +16x", 16, true},
        {"-8", -8, true},
        {"007", 7, true},
        {"000", 0, false},
        {"0x10", 0, false},
        {" \t42", 42, true},
        {"1.9", 1, true},
        {"+", 0, false},
        {"- 5", 0, false},
        {"99999999999", 2147483647, true},
        {"-99999999999", -2147483647 - 1, true},
        {"2147483648", 2147483647, true},
        {"-2147483648", -2147483647 - 1, true},
        {"00t", 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bridgeInteger(c.text), c.integer) << c.text.toStdString();
        EXPECT_EQ(bridgeBoolean(c.text), c.boolean) << c.text.toStdString();
    }
}

// The envelope always has four members: a success message, code 0 as a JSON number (a double), the
// request text, and the result as text. A string result goes in unquoted, arrays and objects as
// compact JSON, and no result as "".
TEST(BridgeReply, EnvelopeCarriesTheResultAsText) {
    struct Case {
        std::optional<QJsonValue> result;
        QString data;
    };
    const Case cases[] = {
        {std::nullopt, ""},
        {QJsonValue("plain \"text\""), "plain \"text\""},
        {QJsonArray{"600dpi", "800dpi"}, "[\"600dpi\",\"800dpi\"]"},
        {QJsonObject{{"a", true}, {"n", 3}}, "{\"a\":true,\"n\":3}"},
        {QJsonObject{}, "{}"},
    };
    for (const Case& c : cases) {
        const QString envelope = bridgeEnvelope(c.result, "x?y=1");
        const QJsonObject object = QJsonDocument::fromJson(envelope.toUtf8()).object();
        EXPECT_EQ(object.size(), 4);
        EXPECT_EQ(object.value("message"), QJsonValue("获取成功"));
        EXPECT_EQ(object.value("code"), QJsonValue(0));
        EXPECT_TRUE(object.value("code").isDouble());
        EXPECT_EQ(object.value("data"), QJsonValue(c.data));
        EXPECT_EQ(object.value("request"), QJsonValue("x?y=1"));
    }
    // The exact text shows members in sorted key order and no whitespace.
    EXPECT_EQ(bridgeEnvelope(std::nullopt, "r"),
              "{\"code\":0,\"data\":\"\",\"message\":\"获取成功\",\"request\":\"r\"}");
}

TEST(BridgeReply, OnlyIdentifiersBecomeTheCalledFunction) {
    struct Case {
        QString name;
        bool accepted;
    };
    // Accepted names are dot-joined parts of ASCII letters, digits, "_" and "$", with no part
    // starting with a digit; the empty name is accepted too. Empty parts, brackets, spaces, other
    // punctuation and non-ASCII letters are refused.
    const Case cases[] = {
        {"", true},     {"onReply", true},     {"_a$1", true},  {"app.bridge.reply", true},
        {"$", true},    {"1abc", false},       {"a..b", false}, {".a", false},
        {"a.", false},  {"alert(1);f", false}, {"f(1)", false}, {"a b", false},
        {"a-b", false}, {"a[0]", false},       {"a\nb", false}, {"fünf", false},
        {"a;b", false}, {"//", false},
    };
    const QString envelope = bridgeEnvelope(std::nullopt, "r");
    for (const Case& c : cases) {
        const std::optional<QString> script = bridgeReplyScript(envelope, c.name);
        EXPECT_EQ(isPageFunctionName(c.name), c.accepted) << c.name.toStdString();
        if (c.accepted) {
            ASSERT_TRUE(script.has_value());
            // An accepted name becomes name(envelope); with the empty name this is just the
            // envelope in parentheses.
            EXPECT_EQ(*script, c.name + "(" + envelope + ");");
        } else {
            EXPECT_FALSE(script.has_value()) << c.name.toStdString();
        }
    }
    // An empty envelope gives no script even for a valid name.
    EXPECT_FALSE(bridgeReplyScript("", "onReply").has_value());
}
