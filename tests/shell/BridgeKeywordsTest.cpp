/*
 * Drives the voice-search keyword requests through the bridge against the real database file and
 * checks the stored rows with the sqlite command line. Each test installs a virtual scheduler, so
 * the ids built from the creation time can be predicted, and a fake open panel for the file
 * dialog. keywords() unwraps the list reply. deleteAnswering sends a delete with a callback, waits
 * for the confirmation sheet, checks its texts and buttons, answers it, and returns the flag the
 * callback got. The tests cover adding, listing, editing and deleting, SQL-looking text kept as
 * data, and which file targets are granted.
 */
#include "shell/bridge/ApplicationManager.h"

#include "fakes/FakeOpenPanel.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/KeyValueStore.h"
#include "platform/OpenPanel.h"
#include "platform/Seam.h"
#include "support/AlertWait.h"
#include "support/SqliteCli.h"
#include "support/TestEnvironment.h"
#include "voice/commands/DQWSqliteOperation.h"
#include "voice/commands/SearchCmdGrantStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace sorvel;
using test::sqliteCli;

namespace {
// The sheet's texts are compared with this localized lookup, not with the bare keys, so the
// expectations go through the same translation function.
QString text(const QString& key) {
    return XRLLocalizedString::xrlAppLocalizedString(key);
}

class BridgeKeywords : public testing::Test {
  protected:
    void SetUp() override {
        // With a virtual clock, time stands still between requests until the test calls advance.
        clock = &Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
        panel = &Seam<OpenPanel>::install(std::make_unique<test::FakeOpenPanel>());
    }

    // Seconds since the epoch, as text: the id a keyword added at this moment is expected to get.
    QString now() const { return QString::number(clock->now().toSecsSinceEpoch()); }

    QString ask(const QString& request) {
        return ApplicationManager::sharedApplicationManager()->getCustomPortContentWith(request);
    }

    QJsonObject keywords() {
        const QString envelope = ask("voiceSearch/getKeyWords");
        const QString data = QJsonDocument::fromJson(envelope.toUtf8()).object().value("data").toString();
        return QJsonDocument::fromJson(data.toUtf8()).object();
    }

    // Asks to delete and answers the sheet with the button titled `button` (or Return); the flag of the
    // answer.
    std::optional<bool> deleteAnswering(const QString& id, const QString& button) {
        std::optional<bool> flag;
        QString envelope;
        // The callback form is used because the delete answers only after the sheet is closed; the
        // EXPECT_FALSE before the button press checks that nothing arrived earlier.
        ApplicationManager::sharedApplicationManager()->getCustomPortContentWith(
            "voiceSearch/deleteKeyWord?id=" + id, [&](bool ok, const QString& reply) {
                flag = ok;
                envelope = reply;
            });
        QMessageBox* sheet = test::waitForAlert();
        EXPECT_NE(sheet, nullptr);
        // Without a sheet the caller gets nullopt, so its comparison with true or false fails as
        // well.
        if (!sheet) {
            return std::nullopt;
        }
        EXPECT_EQ(sheet->text(), text("确定要删除语音指令"));
        EXPECT_EQ(sheet->informativeText(), text("删除后该语音指令将失效！"));
        QStringList titles{text("取消"), text("确定")};
        // The expected titles are sorted before the comparison, so it holds only if buttonTitles
        // lists them in that same sorted order.
        titles.sort();
        EXPECT_EQ(test::buttonTitles(sheet), titles);
        EXPECT_FALSE(flag.has_value());  // the page waits for the user
        // An empty button name means pressing Return instead of clicking a titled button.
        if (button.isEmpty()) {
            QTest::keyClick(sheet, Qt::Key_Return);
        } else {
            EXPECT_TRUE(test::clickButton(sheet, text(button)));
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return flag.has_value(); }, 2000));
        const QJsonObject object = QJsonDocument::fromJson(envelope.toUtf8()).object();
        // Whichever button is pressed, the reply carries empty data and echoes the request text.
        EXPECT_EQ(object.value("data"), QJsonValue(""));
        EXPECT_EQ(object.value("request"), QJsonValue("voiceSearch/deleteKeyWord?id=" + id));
        return flag;
    }

    test::VirtualScheduler* clock = nullptr;
    test::FakeOpenPanel* panel = nullptr;
};
}  // namespace

TEST_F(BridgeKeywords, AddListEditAndDeleteOnTheRealDatabaseFile) {
    // The list is empty yet the database file already exists, so it is created before any keyword
    // is added.
    EXPECT_EQ(keywords(), QJsonDocument::fromJson(R"({"array":[],"totalNum":0})").object());
    EXPECT_TRUE(QFile::exists(test::TestEnvironment::documentsDir() + "/DQWSqliteDataBase.sqlite"));

    // The page's own "id" is replaced by the time of creation; names that are no field are dropped.
    ask("voiceSearch/addKeyWord?id=77&keyword=music&keywordType=2&cmdType=1&bogus=1&content=https://x.org/"
        "?a=1&b=2");
    // The clock has not moved since the add, so this is that keyword's creation second.
    const QString first = now();
    // A second keyword in the same second takes the next free id.
    ask("voiceSearch/addKeyWord?keyword=notes&content=");
    const QString second = QString::number(first.toLongLong() + 1);
    // Worked numbers: if first is 100, second took 101. After advance(1000) the clock reads 101,
    // which is taken, so the third keyword gets 102.
    clock->advance(1000);  // a third in the next second would also want that id
    ask("voiceSearch/addKeyWord?keyword=mail");
    const QString third = QString::number(first.toLongLong() + 2);

    const QJsonObject listed = keywords();
    EXPECT_EQ(listed.value("totalNum"), QJsonValue(3));
    const QJsonArray rows = listed.value("array").toArray();
    ASSERT_EQ(rows.size(), 3);
    // Rows come in creation order. Members never given are left out of the object, while
    // "content=" with nothing after it is listed as an empty text. The target keeps its "?" and
    // "&".
    EXPECT_EQ(rows[0].toObject(), (QJsonObject{{"id", first},
                                               {"keyword", "music"},
                                               {"keywordType", "2"},
                                               {"cmdType", "1"},
                                               {"content", "https://x.org/?a=1&b=2"}}));
    EXPECT_EQ(rows[1].toObject(), (QJsonObject{{"id", second}, {"keyword", "notes"}, {"content", ""}}));
    EXPECT_EQ(rows[2].toObject(), (QJsonObject{{"id", third}, {"keyword", "mail"}}));
    // Fields without a value are NULL in the file, not text.
    EXPECT_EQ(sqliteCli("select quote(keyId) || '|' || quote(content) || '|' || quote(customName) from "
                        "FMDBCustomizeCmdList order by rowid"),
              QString("'%1'|'https://x.org/?a=1&b=2'|NULL\n'%2'|''|NULL\n'%3'|NULL|NULL")
                  .arg(first, second, third));

    // An edit writes the fields it names and keeps the others; it reaches only the row with that id.
    ask("voiceSearch/editKeyWord?id=" + second + "&keyword=memo&customName=n");
    // Only the row with the second id changes; the unnamed fields of the other rows stay NULL,
    // shown as "-".
    EXPECT_EQ(
        sqliteCli(
            "select keyword || '|' || ifnull(customName, '-') from FMDBCustomizeCmdList order by rowid"),
        "music|-\nmemo|n\nmail|-");
    // Without an id nothing changes.
    ask("voiceSearch/editKeyWord?keyword=all");
    EXPECT_EQ(sqliteCli("select count(*) from FMDBCustomizeCmdList where keyword = 'all'"), "0");

    // Cancelling (also with Return, the sheet's default) keeps the row and still answers, with the flag
    // false.
    EXPECT_EQ(deleteAnswering(second, "取消"), false);
    EXPECT_EQ(deleteAnswering(second, ""), false);
    EXPECT_EQ(keywords().value("totalNum"), QJsonValue(3));
    EXPECT_EQ(deleteAnswering(second, "确定"), true);
    // Only the confirmed delete removed a row; both cancelled ones left the second id in place.
    EXPECT_EQ(sqliteCli("select group_concat(keyId) from FMDBCustomizeCmdList"), first + "," + third);

    // The table is created once and kept across a restart.
    test::TestEnvironment::restartProgram();
    Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
    EXPECT_EQ(keywords().value("totalNum"), QJsonValue(2));
}

// Text with quotes, a semicolon and SQL comment marks is stored exactly as given. An id holding
// SQL text matches no row, so the edit to "gone" writes nothing. The delete with it is still
// confirmed with true, but the count stays 1, which also shows the table was not dropped.
TEST_F(BridgeKeywords, QuotesAndSqlTextStayData) {
    const QString hostile = "x'); drop table FMDBCustomizeCmdList; --";
    const QString quoted = "say \"hi\" it's";
    ask("voiceSearch/addKeyWord?keyword=" + hostile + "&customCmd=" + quoted + "&content=" + hostile);
    const QString id = now();
    ask("voiceSearch/editKeyWord?id=" + id + "&customName=" + hostile);
    ask("voiceSearch/editKeyWord?id=1' or 1 --&keyword=gone");

    const QJsonArray rows = keywords().value("array").toArray();
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows[0].toObject();
    EXPECT_EQ(row.value("keyword"), QJsonValue(hostile));
    EXPECT_EQ(row.value("customCmd"), QJsonValue(quoted));
    EXPECT_EQ(row.value("customName"), QJsonValue(hostile));
    EXPECT_EQ(row.value("content"), QJsonValue(hostile));
    EXPECT_EQ(sqliteCli("select count(*) from FMDBCustomizeCmdList"), "1");

    // The delete asks and answers true even when the id matches no row; the row count afterwards
    // shows nothing was removed.
    EXPECT_EQ(deleteAnswering("1' or 1 --", "确定"), true);
    EXPECT_EQ(sqliteCli("select count(*) from FMDBCustomizeCmdList"), "1");
}

// A path is granted only when a keyword's target names the folder picked in the file dialog. The
// dialog's callback reply is unwrapped twice to reach its "path", a file URL with a trailing
// slash. A target spelled with %20 names the same folder; %2520, any other file and a web address
// grant nothing.
TEST_F(BridgeKeywords, OnlyTargetsPickedInTheFileDialogAreGranted) {
    QTemporaryDir folder;
    const QString picked = folder.path() + "/Music Box";
    ASSERT_TRUE(QDir().mkpath(picked));
    QString address;
    ApplicationManager::sharedApplicationManager()->getCustomPortContentWith(
        "operation/openDialog", [&address](bool, const QString& envelope) {
            const QString data = QJsonDocument::fromJson(envelope.toUtf8()).object().value("data").toString();
            address = QJsonDocument::fromJson(data.toUtf8()).object().value("path").toString();
        });
    panel->pick(picked);
    ASSERT_EQ(address, "file://" + picked + "/");

    struct Case {
        QString content;
        std::optional<QString> granted;
    };
    const Case cases[] = {
        {address, picked + "/"},
        // Escapes already in the text are kept, so the encoded form names the same picked folder.
        {"file://" + QString(picked).replace(" ", "%20") + "/", picked + "/"},
        {"file://" + QString(picked).replace(" ", "%2520") + "/", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"https://example.org/", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        ask("voiceSearch/addKeyWord?keyword=k&content=" + c.content);
        // grantedPath gives the granted local path with its trailing slash, or nullopt when the
        // target was not granted.
        EXPECT_EQ(SearchCmdGrantStore::grantedPath(c.content), c.granted);
    }

    // A keyword without a target is stored but grants nothing.
    const QVariantMap grants = Seam<KeyValueStore>::get().value(SearchCmdGrantStore::kGrantsKey).toMap();
    ask("voiceSearch/addKeyWord?keyword=none&content=");
    ask("voiceSearch/addKeyWord?keyword=none");
    EXPECT_EQ(Seam<KeyValueStore>::get().value(SearchCmdGrantStore::kGrantsKey).toMap(), grants);
    EXPECT_FALSE(grants.contains(""));
    // 7 rows: one per case of the table above plus the two keywords without a target.
    EXPECT_EQ(keywords().value("totalNum"), QJsonValue(7));
}
