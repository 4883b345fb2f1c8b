/*
 * Table-driven checks of decodeAiuiMessage, which turns one text message from the speech service
 * into an AiuiMessage carrying a kind, text, result type, finish flag and code. Inputs come either
 * from the AiuiPeer helpers or as raw JSON, so odd shapes such as numeric flags, wrong field types
 * and non-JSON text can be fed in directly. The first test expects every case to decode as a
 * Result. The second expects errors and other actions to carry the right kind and code.
 */
#include "servers/AiuiPeer.h"
#include "voice/recognisers/AiuiResultDecoder.h"

#include <gtest/gtest.h>

using sorvel::AiuiMessage;
using sorvel::AsrResultType;
using sorvel::decodeAiuiMessage;
using sorvel::test::AiuiPeer;

// pgs "rpl" maps to Replace and "apd" to Append; an empty or any other value gives None, and a
// finished result keeps its pgs type. The text joins the first candidate of each word entry:
// {"open","often"}, {}, {" the"}, {" door","floor"} gives "open" + "" + " the" + " door" = "open
// the door".
TEST(AiuiResultDecoder, DecodesResultsAsTheServiceSendsThem) {
    struct Case {
        const char* name;
        QString message;
        QString text;
        AsrResultType type;
        bool isFinish;
    };
    // is_finish is accepted as true or 1 and read as false when it is a string. A message with no
    // code field still decodes as a Result. Non-array cw, non-string w and non-object word entries
    // add no text.
    const QList<Case> cases{
        {"replace", AiuiPeer::result("今天", "rpl", false), "今天", sorvel::AsrResultTypeReplace, false},
        {"append", AiuiPeer::result("天气", "apd", false), "天气", sorvel::AsrResultTypeAppend, false},
        {"no pgs", AiuiPeer::result("好", "", false), "好", sorvel::AsrResultTypeNone, false},
        {"unknown pgs", AiuiPeer::result("好", "xyz", false), "好", sorvel::AsrResultTypeNone, false},
        {"finish keeps pgs", AiuiPeer::result("了", "rpl", true), "了", sorvel::AsrResultTypeReplace, true},
        {"first candidate of each word, empty list adds nothing",
         AiuiPeer::resultWords({{"open", "often"}, {}, {" the"}, {" door", "floor"}}, "apd", false),
         "open the door", sorvel::AsrResultTypeAppend, false},
        {"no words", R"({"action":"result","code":0,"data":{"is_finish":true}})", "",
         sorvel::AsrResultTypeNone, true},
        {"numeric code and flag", R"({"action":"result","code":0,"data":{"is_finish":1,"text":{"pgs":"apd",
         "ws":[{"cw":[{"w":"x"}]}]}}})",
         "x", sorvel::AsrResultTypeAppend, true},
        {"fields of the wrong type count as missing",
         R"({"action":"result","data":{"is_finish":"no","text":{"pgs":7,"ws":[{"cw":"w"},{"cw":[{"w":5}]},3]}}})",
         "", sorvel::AsrResultTypeNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AiuiMessage decoded = decodeAiuiMessage(c.message);
        // ASSERT_EQ returns from the whole test, so a wrong kind skips the remaining cases rather
        // than only this one.
        ASSERT_EQ(decoded.kind, AiuiMessage::Kind::Result);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.type, c.type);
        EXPECT_EQ(decoded.isFinish, c.isFinish);
    }
}

// A nonzero numeric code makes a ServiceError carrying that code. Any other action, a missing
// action, non-JSON text, a JSON array and an empty string are all Ignored with code 0, even when
// code is the string "0".
TEST(AiuiResultDecoder, ErrorsAndOtherMessagesReportNothing) {
    struct Case {
        QString message;
        AiuiMessage::Kind kind;
        qint64 code;
    };
    const QList<Case> cases{
        {AiuiPeer::errorMessage(10105, "illegal access"), AiuiMessage::Kind::ServiceError, 10105},
        // An error code wins over a result that looks complete.
        {R"({"action":"result","code":20010,"data":{"is_finish":true,"text":{"ws":[{"cw":[{"w":"x"}]}]}}})",
         AiuiMessage::Kind::ServiceError, 20010},
        {R"({"action":"started","code":"0"})", AiuiMessage::Kind::Ignored, 0},
        {R"({"code":"0"})", AiuiMessage::Kind::Ignored, 0},
        {"not json", AiuiMessage::Kind::Ignored, 0},
        {"[1,2]", AiuiMessage::Kind::Ignored, 0},
        {"", AiuiMessage::Kind::Ignored, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const AiuiMessage decoded = decodeAiuiMessage(c.message);
        EXPECT_EQ(decoded.kind, c.kind);
        EXPECT_EQ(decoded.code, c.code);
    }
}
