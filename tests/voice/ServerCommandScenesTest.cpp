/*
 * Checks the server command scenes against a local HTTP server. Each scene is sent through the
 * shared request manager. The test then compares the method and path the server received, and the
 * value passed to the completion callback, with what that scene is expected to send and decode. A
 * second test checks that a command-list reply becomes typed records.
 */
#include "foundation/KXHttpRequestManager.h"
#include "servers/LoopbackHttpServer.h"
#include "support/ServiceSettingOverride.h"
#include "voice/commands/KXAddCommandScene.h"
#include "voice/commands/KXCommonCmdListScene.h"
#include "voice/commands/KXCustomInstructionScene.h"
#include "voice/commands/KXDeleteCommandScene.h"
#include "voice/commands/KXSemanticAnalysisScene.h"
#include "voice/commands/KXVoiceCommandListItem.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using sorvel::test::LoopbackHttpServer;
using sorvel::test::ScriptedHttpReply;

TEST(ServerCommandScenes, EachSceneSendsItsMethodAndPathAndDecodesItsType) {
    LoopbackHttpServer server;
    // Both base URLs point at the loopback server. The semantic analysis URL carries an extra
    // "/sa", so its request arrives as "/sa/dbzy/saapi.json" and can be told apart from the
    // backend paths.
    sorvel::test::setServiceSetting("backend/base_url", server.baseUrl());
    sorvel::test::setServiceSetting("semantic_analysis/base_url", server.baseUrl() + "/sa");
    // One reply serves every case, and each scene takes its own part of it. The two list scenes
    // get the whole object, the add and delete scenes get the "data" object {"id":1}, and the
    // semantic scene gets the string "weather" from semantic[0].pars[0].value.
    const QByteArray reply = R"({"rc":0,"data":{"id":1},"semantic":[{"pars":[{"value":"weather"}]}]})";
    struct Case {
        std::shared_ptr<sorvel::KXNetSceneInterface> scene;
        QByteArray method;
        QString path;
        QVariant payload;
    };
    const QVariant whole = QJsonDocument::fromJson(reply).object().toVariantMap();
    const std::vector<Case> cases{
        {std::make_shared<sorvel::KXCommonCmdListScene>(), "POST", "/api/getCommonCmdList", whole},
        {std::make_shared<sorvel::KXCustomInstructionScene>(), "GET", "/api/getSiDeviceCmdList", whole},
        {std::make_shared<sorvel::KXAddCommandScene>(), "GET", "/api/editiorAddSiDeviceCmd",
         QVariantMap{{"id", 1}}},
        {std::make_shared<sorvel::KXDeleteCommandScene>(), "GET", "/api/deleteSiDeviceCmd",
         QVariantMap{{"id", 1}}},
        {std::make_shared<sorvel::KXSemanticAnalysisScene>(), "GET", "/sa/dbzy/saapi.json", "weather"},
    };
    for (const Case& c : cases) {
        // The reply is queued before the request goes out, so the server has an answer ready for
        // this case's request.
        server.enqueue(ScriptedHttpReply::json(reply));
        int reports = 0;
        QVariant payload;
        sorvel::KXHttpRequestManager::sharedKXHttpRequestManager()->httpRequestWithScene(
            c.scene, [&](bool ok, const QVariant& value) {
                ++reports;
                EXPECT_TRUE(ok) << c.path.toStdString();
                payload = value;
            });
        // The callback arrives asynchronously. ASSERT ends the test if it never comes, rather than
        // checking a payload that was never set.
        ASSERT_TRUE(sorvel::test::waitUntil([&] { return reports > 0; }));
        // Exactly one report per request: a second callback call would show up here even though
        // waitUntil stopped at the first.
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(server.requests().last().method, c.method);
        EXPECT_EQ(server.requests().last().path(), c.path);
        EXPECT_EQ(payload, c.payload) << c.path.toStdString();
    }
}

TEST(ServerCommandScenes, CommandListRepliesBecomeRecords) {
    const auto list = sorvel::KXVoiceCommandListItem::fromJson(
        QJsonDocument::fromJson(
            R"({"data":[{"cmdType":"file","customCmd":"打开备忘录","cmdExecute":"x"},5,{}]})")
            .object());
    // The array holds an object, the number 5 and an empty object. Two records means the number
    // was dropped and the empty object was kept.
    ASSERT_EQ(list.data.size(), 2);
    EXPECT_EQ(list.data[0].customCmd, "打开备忘录");
    EXPECT_EQ(list.data[0].cmdExecute, "x");
    EXPECT_FALSE(list.data[0].cmdWord.has_value());
    EXPECT_FALSE(list.data[1].cmdType.has_value());
}
