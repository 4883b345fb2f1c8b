/*
 * Exercises the menu's secondary windows and the services behind them: the version check against a
 * lookup endpoint; the settings window's language, region, cache, update and log-export actions;
 * the feedback window's multipart report; the support window's picture; the command-list model's
 * local copy of the back-end lists; and ShellSecondaryWindows' reuse of windows. Platform effects
 * go through Seam fakes for the key-value store, app lifecycle, save panel and URL opener. Network
 * calls go to LoopbackHttpServer instances whose base URLs are written into service settings,
 * which the tests that set them clear at the end. Alerts and toasts are read back through test
 * helpers and the toast manager.
 */
#include "fakes/FakeAppLifecycle.h"
#include "fakes/FakeSavePanel.h"
#include "fakes/MemoryKeyValueStore.h"
#include "fakes/RecordingUrlOpener.h"
#include "foundation/KXNetBaseScene.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Seam.h"
#include "servers/LoopbackHttpServer.h"
#include "shell/models/KXHomeViewModel.h"
#include "shell/services/KXAlertViewManager.h"
#include "shell/services/KXToastManager.h"
#include "shell/version/CheckVersionHelper.h"
#include "shell/windows/AppSettingWindow.h"
#include "shell/windows/FeedBackWindow.h"
#include "shell/windows/ShellSecondaryWindows.h"
#include "shell/windows/TechnicalSupportWindow.h"
#include "support/AlertWait.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using test::LoopbackHttpServer;
using test::RecordedHttpRequest;
using test::ScriptedHttpReply;

// Presses the button of the open alert whose title is the interface text of `source`.
bool pressAlertButton(const QString& source) {
    // The button is found by its localized text, so callers pass the untranslated source string.
    const QString title = XRLLocalizedString::xrlAppLocalizedString(source);
    QMessageBox* alert = test::waitForAlert();
    if (alert == nullptr || !test::clickButton(alert, title)) {
        return false;
    }
    // Lets the button's handler run before the caller checks its effects. The function returns
    // false when no alert appeared or no button matched.
    QCoreApplication::processEvents();
    return true;
}

QString toastText() {
    // Empty when no toast window exists or the window is hidden, so a toast left over from an
    // earlier step counts only while it is still shown.
    QWidget* toast = KXToastManager::sharedKXToastManager()->window();
    return toast != nullptr && toast->isVisible() ? KXToastManager::sharedKXToastManager()->textBtn()->text()
                                                  : QString();
}

// Versions compare numerically part by part, with missing parts counting as zero. So 1.2 equals
// 1.2.0, 1.10 is newer than 1.9.1, and 10 is newer than 9.99. A non-numeric version compares lower
// than 0.0.1.
TEST(VersionCheck, ComparesVersionsPartByPart) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"1.10", "1.9.1", 1}, {"1.3", "1.2.10", 1}, {"1.2.3", "1.3", -1}, {"2.0", "1.9.9", 1},
        {"1.2", "1.2.0", 0},  {"abc", "0.0.1", -1}, {"1.2", "1.2", 0},    {"10", "9.99", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckVersionHelper::compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)),
                  c.expected)
            << c.a << " vs " << c.b;
    }
}

// The first result's version in the lookup reply is compared with the application version. A newer
// one offers an alert and an equal or older one shows the up-to-date toast. An empty results list,
// malformed JSON or an empty body produce neither.
TEST(VersionCheck, OffersANewerStoreVersionAndOtherwiseSaysUpToDate) {
    LoopbackHttpServer lookup;
    test::setServiceSetting(CheckVersionHelper::kLookupUrlKey, lookup.baseUrl());
    test::setServiceSetting(CheckVersionHelper::kAppIdKey, QStringLiteral("1234"));
    test::setServiceSetting(CheckVersionHelper::kStoreUrlKey, QStringLiteral("https://store.example"));
    auto* opener = &Seam<UrlOpener>::install(std::make_unique<test::RecordingUrlOpener>());
    struct Case {
        const char* local;
        ScriptedHttpReply reply;
        const char* outcome;  // "alert", "toast" or "" (only a log line)
    };
    const Case cases[] = {
        {"1.9.1", ScriptedHttpReply::json(R"({"results":[{"version":"1.10"}]})"), "alert"},
        {"1.2.10", ScriptedHttpReply::json(R"({"results":[{"version":"1.3"}]})"), "alert"},
        {"1.10", ScriptedHttpReply::json(R"({"results":[{"version":"1.9.1"}]})"), "toast"},
        {"1.3", ScriptedHttpReply::json(R"({"results":[{"version":"1.3"}]})"), "toast"},
        {"1.3", ScriptedHttpReply::json(R"({"results":[]})"), ""},
        {"1.3", ScriptedHttpReply::text("{not json", "application/json"), ""},
        {"1.3", ScriptedHttpReply::text("", "text/plain"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        QCoreApplication::setApplicationVersion(QString::fromLatin1(c.local));
        lookup.enqueue(c.reply);
        bool done = false;
        // Waits for the completion callback, so each case's alert or toast is checked only after
        // the reply has been handled.
        CheckVersionHelper::checkAppVersion([&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }));
        const QList<QMessageBox*> alerts = test::openAlerts();
        EXPECT_EQ(!alerts.isEmpty(), QByteArray(c.outcome) == "alert");
        EXPECT_EQ(toastText() == QStringLiteral("当前已是最新版本"), QByteArray(c.outcome) == "toast");
        if (!alerts.isEmpty()) {
            // Cancels the alert so that it opens nothing and the next case starts without an open
            // alert.
            EXPECT_TRUE(pressAlertButton(QStringLiteral("取消")));
        }
        KXToastManager::sharedKXToastManager()->window()->hide();
    }
    // The app id is sent as the id query parameter on /lookup.
    EXPECT_EQ(lookup.requests().first().target, "/lookup?id=1234");
    EXPECT_TRUE(opener->opened.isEmpty()) << "cancelled alerts open nothing";

    // "确定" opens the store page.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    lookup.enqueue(ScriptedHttpReply::json(R"({"results":[{"version":"2.0"}]})"));
    CheckVersionHelper::checkAppVersion();
    ASSERT_TRUE(pressAlertButton(QStringLiteral("确定")));
    ASSERT_EQ(opener->opened.size(), 1);
    // The store page is the store URL with /app/id<appId>?mt=8 appended, here with app id 1234.
    EXPECT_EQ(opener->opened.first().toString(), QStringLiteral("https://store.example/app/id1234?mt=8"));
    for (const char* key : {CheckVersionHelper::kLookupUrlKey, CheckVersionHelper::kAppIdKey,
                            CheckVersionHelper::kStoreUrlKey}) {
        test::clearServiceSetting(key);
    }
}

// Each test gets fresh in-memory store and lifecycle fakes and a new settings window. The observer
// counts language notifications and records the lifecycle calls made before each one, and the
// window's web-data clearer is replaced by a counter.
class SettingsWindow : public testing::Test {
  protected:
    void SetUp() override {
        store = &Seam<KeyValueStore>::install(std::make_unique<test::MemoryKeyValueStore>());
        lifecycle = &Seam<AppLifecycle>::install(std::make_unique<test::FakeAppLifecycle>());
        NotificationCenter::defaultCenter().addObserver(QStringLiteral("SetLanguageNotification"),
                                                        [this](const Notification&) {
                                                            ++languageNotices;
                                                            // `order` holds the lifecycle calls as letters in
                                                            // call order. Taking a snapshot of it here shows
                                                            // whether the restart came before or after the
                                                            // notice.
                                                            lifecycleAtNotice = lifecycle->order;
                                                        });
        window = std::make_unique<AppSettingWindow>();
        window->setWebDataClearer([this] { ++clears; });
    }

    test::MemoryKeyValueStore* store = nullptr;
    test::FakeAppLifecycle* lifecycle = nullptr;
    std::unique_ptr<AppSettingWindow> window;
    int languageNotices = 0;
    QByteArray lifecycleAtNotice;
    int clears = 0;
};

// Choosing another language first asks for confirmation. Cancelling leaves the index, the
// notifications and the lifecycle untouched. Confirming stores the index and posts the
// notification before any lifecycle call, then restarts and quits, giving "rq". Choosing the same
// language again repeats the notice and the restart, even though it is already stored.
TEST_F(SettingsWindow, ALanguageChangeIsConfirmedStoredAnnouncedAndRestartsBeforeQuitting) {
    ASSERT_GE(window->languagePopBtn()->count(), 2);
    const uint stored = LanguageManger::sharedLanguageManger()->uiLanguageIndex();
    // The row after the stored one, wrapping around. For example, with 3 rows, stored index 1
    // gives 2 and stored index 2 gives 0.
    const int other = static_cast<int>((stored + 1) % static_cast<uint>(window->languagePopBtn()->count()));
    // Cancelled: nothing changes.
    window->selectLanguageAction(other);
    ASSERT_TRUE(pressAlertButton(QStringLiteral("取消")));
    EXPECT_EQ(LanguageManger::sharedLanguageManger()->uiLanguageIndex(), stored);
    EXPECT_EQ(languageNotices, 0);
    EXPECT_TRUE(lifecycle->order.isEmpty());

    // Confirmed: stored, announced, a new instance started, then this one quits.
    window->selectLanguageAction(other);
    ASSERT_TRUE(pressAlertButton(QStringLiteral("确定")));
    EXPECT_EQ(LanguageManger::sharedLanguageManger()->uiLanguageIndex(), static_cast<uint>(other));
    EXPECT_EQ(languageNotices, 1);
    EXPECT_TRUE(lifecycleAtNotice.isEmpty()) << "announced before the restart";
    EXPECT_EQ(lifecycle->order, "rq");

    // The language already stored still announces and restarts.
    window->selectLanguageAction(other);
    ASSERT_TRUE(pressAlertButton(QStringLiteral("确定")));
    EXPECT_EQ(languageNotices, 2);
    EXPECT_EQ(lifecycle->order, "rqrq");
}

// Selecting the region already stored writes nothing to the store; a new region is stored, and the
// region list still has two entries. Clearing the cache calls the clearer once and shows a toast.
// The version label must read as a word without spaces, a space, and a number in parentheses.
TEST_F(SettingsWindow, RegionCacheAndVersion) {
    const int writesBefore = store->writes(LanguageManger::kRegionIndexKey);
    window->selectRegionAction(static_cast<int>(LanguageManger::sharedLanguageManger()->regionIndex()));
    EXPECT_EQ(store->writes(LanguageManger::kRegionIndexKey), writesBefore)
        << "an unchanged region is not written";
    window->selectRegionAction(1);
    EXPECT_EQ(LanguageManger::sharedLanguageManger()->regionIndex(), 1u);
    EXPECT_EQ(window->qyPopBtn()->count(), 2);

    window->clearWebCach();
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(toastText(), QStringLiteral("清除缓存成功"));

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+ \\(\\d+\\)$"))
                    .match(window->versionLab()->text())
                    .hasMatch())
        << window->versionLab()->text().toStdString();
}

// The window carries its name as its title, and "Check for updates" without the store's settings says in the
// interface language that the check is not configured; the check at start stays silent.
TEST_F(SettingsWindow, TitleAndAnUnconfiguredUpdateCheckSpeakTheInterfaceLanguage) {
    for (uint row = 0; row < LanguageManger::kUiLanguageCount; ++row) {
        LanguageManger::sharedLanguageManger()->setUiLanguageIndex(row);
        const QString code = LanguageManger::sharedLanguageManger()->readUILanguageCode();
        SCOPED_TRACE(code.toStdString());
        const QHash<QString, QString> table = XRLLocalizedString::tableForLanguage(code);
        AppSettingWindow settings;
        EXPECT_FALSE(settings.windowTitle().isEmpty());
        EXPECT_EQ(settings.windowTitle(), table.value(QStringLiteral("软件设置")));

        bool done = false;
        // With no lookup configured, the check completes synchronously: `done` is already true
        // without any waiting, and no toast is shown.
        CheckVersionHelper::checkAppVersion([&done] { done = true; });
        EXPECT_TRUE(done);
        EXPECT_EQ(toastText(), QString());
        settings.updateBtn()->click();
        EXPECT_FALSE(toastText().isEmpty());
        EXPECT_EQ(toastText(), table.value(QStringLiteral("检查更新未配置")));
        QPushButton* toast = KXToastManager::sharedKXToastManager()->textBtn();
        // The toast button must be at least as wide as its size hint, so the longest translation
        // is not cut off.
        EXPECT_LE(toast->sizeHint().width(), toast->width()) << "the text is whole";
        KXToastManager::sharedKXToastManager()->window()->hide();
    }
}

// The log is copied when the save panel opens, not when a target is picked, so a line written
// while the panel is open is missing from the export. A cancelled panel writes nothing, which
// leaves the run log and the first export as the only .log files.
TEST_F(SettingsWindow, TheLogExportIsASnapshotTakenAtTheClick) {
    auto* panel = &Seam<SavePanel>::install(std::make_unique<test::FakeSavePanel>());
    const QString logPath = test::TestEnvironment::home() + "/run.log";
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("line one\n");
    log.flush();
    KXUserInfoData::sharedKXUserInfoData()->setLogFilepath(logPath);

    window->deriveAction();
    EXPECT_EQ(panel->offeredSuffixes, QStringList{"log"});
    log.write("written while the dialog is open\n");
    log.close();
    const QString target = test::TestEnvironment::home() + "/exported.log";
    panel->pick(target);
    QFile exported(target);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll(), "line one\n");

    // Cancelled: nothing is written.
    window->deriveAction();
    panel->cancel();
    EXPECT_EQ(QDir(test::TestEnvironment::home()).entryList({"*.log"}).size(), 2);
}

class FeedbackWindowTest : public testing::Test {
  protected:
    // Every back-end request is answered with rc 0 unless a test enqueues a reply, and a run log
    // with known text is recorded so that reports can be checked for it.
    void SetUp() override {
        test::setServiceSetting(KXNetBaseScene::kBackendBaseUrlKey, backend.baseUrl());
        backend.setHandler([](const RecordedHttpRequest&) { return ScriptedHttpReply::json(R"({"rc":0})"); });
        const QString logPath = test::TestEnvironment::home() + "/run.log";
        QFile log(logPath);
        log.open(QIODevice::WriteOnly);
        log.write("the run's log\n");
        KXUserInfoData::sharedKXUserInfoData()->setLogFilepath(logPath);
    }
    void TearDown() override { test::clearServiceSetting(KXNetBaseScene::kBackendBaseUrlKey); }

    LoopbackHttpServer backend;
};

// An empty name or empty content gives an alert and sends no request. Once both are filled, the
// report goes out as multipart form fields, including the run log's contents while the switch is
// on (its default), and without the log part once the switch is off.
TEST_F(FeedbackWindowTest, SendsTheFieldsAndTheLogOnlyWhenTheUserAgrees) {
    FeedBackWindow window;
    EXPECT_EQ(window.snLab()->text(), QStringLiteral("(0)")) << "no mouse identified yet";

    // Empty name or content: a message, nothing sent.
    window.contentLab()->setPlainText(QStringLiteral("it works"));
    window.sureAction();
    QMessageBox* alert = test::waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), XRLLocalizedString::xrlAppLocalizedString(QStringLiteral("信息不能为空")));
    alert->done(0);
    EXPECT_TRUE(backend.requests().isEmpty());

    window.nameField()->setText(QStringLiteral("Ann"));
    window.sureAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.requests().size() == 1; }));
    const QByteArray first = backend.requests()[0].body;
    // Each check matches a part's header followed by a blank line and the value. So an empty phone
    // shows as two CRLF pairs with nothing between them.
    EXPECT_TRUE(first.contains("name=\"name\"\r\n\r\nAnn\r\n"));
    EXPECT_TRUE(first.contains("name=\"phone\"\r\n\r\n\r\n")) << "an empty phone is sent as \"\"";
    EXPECT_TRUE(first.contains("name=\"devType\"\r\n\r\nMouse\r\n"));
    EXPECT_TRUE(first.contains("name=\"channelName\"\r\n\r\nKXWO\r\n"));
    EXPECT_TRUE(first.contains("name=\"log\"")) << "the switch is on by default";
    EXPECT_TRUE(first.contains("the run's log"));
    EXPECT_EQ(window.feedbackParameters().size(), 11);
    ASSERT_TRUE(QTest::qWaitFor([] { return test::openAlerts().size() == 1; }));
    EXPECT_EQ(test::openAlerts().first()->text(),
              XRLLocalizedString::xrlAppLocalizedString(QStringLiteral("请求成功")));
    test::openAlerts().first()->done(0);

    window.switBtn()->setChecked(false);
    window.sureAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.requests().size() == 2; }));
    EXPECT_FALSE(backend.requests()[1].body.contains("name=\"log\""));
    EXPECT_FALSE(backend.requests()[1].body.contains("the run's log"));
}

// The back end answers its own failures with status 200 and a "resp_code" other than "0": that is a failure
// for the user, with the back end's message in the log. Any other completed reply counts as received.
TEST_F(FeedbackWindowTest, TheBackEndsRefusalShowsAsAFailureAndOtherCompletedRepliesAsSuccess) {
    struct Case {
        const char* name;
        ScriptedHttpReply reply;
        const char* sheet;
    };
    const Case cases[] = {
        {"accepted", ScriptedHttpReply::json(R"({"resp_code":"0","resp_msg":"ok"})"), "请求成功"},
        {"refused", ScriptedHttpReply::json(R"({"resp_code":"500","resp_msg":"feedback store is full"})"),
         "请求失败"},
        {"no JSON", ScriptedHttpReply::text("thanks", "text/plain"), "请求成功"},
        {"unavailable", ScriptedHttpReply::text("busy", "text/plain", 503), "请求失败"},
    };
    QStringList lines;
    log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    FeedBackWindow window;
    window.nameField()->setText(QStringLiteral("Ann"));
    window.contentLab()->setPlainText(QStringLiteral("it works"));
    // Each case waits for its single alert, closes it and waits until no alert is open, so alerts
    // from different cases are never counted together.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.enqueue(c.reply);
        window.sureAction();
        ASSERT_TRUE(QTest::qWaitFor([] { return test::openAlerts().size() == 1; }));
        EXPECT_EQ(test::openAlerts().first()->text(),
                  XRLLocalizedString::xrlAppLocalizedString(QString::fromUtf8(c.sheet)));
        test::openAlerts().first()->done(0);
        ASSERT_TRUE(QTest::qWaitFor([] { return test::openAlerts().isEmpty(); }));
    }
    // The refused reply's resp_msg reaches the log sink exactly once.
    EXPECT_EQ(lines.filter("feedback store is full").size(), 1) << lines.join("").toStdString();

    // A second press while the first report is under way sends a second one.
    const qsizetype sent = backend.requests().size();
    // Two presses before any reply both send a report, and each report produces its own success
    // alert.
    window.sureAction();
    window.sureAction();
    ASSERT_TRUE(backend.waitForRequests(static_cast<int>(sent) + 2));
    ASSERT_TRUE(QTest::qWaitFor([] { return test::openAlerts().size() == 2; }));
    for (QMessageBox* alert : test::openAlerts()) {
        EXPECT_EQ(alert->text(), XRLLocalizedString::xrlAppLocalizedString(QStringLiteral("请求成功")));
        alert->done(0);
    }
    // Restores the default log sink, since the test sink captured a local list.
    log::setSinkForTesting({});
}

// The picture name is chosen from the device number when the window is built, as
// <number>_service.png: 0 before a mouse is identified and 205 after. A window that already exists
// keeps its first choice.
TEST(SupportWindow, ShowsThePictureOfTheModelKnownWhenItWasBuilt) {
    TechnicalSupportWindow before;
    EXPECT_EQ(before.imageName(), QStringLiteral("0_service.png"));
    EXPECT_FALSE(before.wxImageView()->pixmap().isNull());
    EXPECT_TRUE(before.upBtn()->isHidden());
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDeviceNum(205);
    TechnicalSupportWindow after;
    EXPECT_EQ(after.imageName(), QStringLiteral("205_service.png"));
    EXPECT_EQ(before.imageName(), QStringLiteral("0_service.png")) << "chosen once";
}

// The model fetches the common and custom command lists from the back end and keeps them in local
// tables. Resetting the shared instance makes the next reads come from those tables.
TEST(CommandListModel, MirrorsTheBackEndsListsInTheLocalStore) {
    LoopbackHttpServer backend;
    test::setServiceSetting(KXNetBaseScene::kBackendBaseUrlKey, backend.baseUrl());
    QByteArray commonReply =
        R"({"rc":0,"data":[{"cmdWord":"open mail","cmdType":"1"},{"cmdWord":"search"}]})";
    backend.setHandler([&](const RecordedHttpRequest& request) {
        if (request.path() == "/api/getCommonCmdList") {
            return ScriptedHttpReply::json(commonReply);
        }
        if (request.path() == "/api/getSiDeviceCmdList") {
            return ScriptedHttpReply::json(R"({"rc":0,"data":[{"customCmd":"a","customName":"A"}]})");
        }
        return ScriptedHttpReply::json(R"({"rc":0,"data":"ok"})");
    });
    KXHomeViewModel* model = KXHomeViewModel::sharedKXHomeViewModel();
    for (const char* table :
         {KXHomeViewModel::kCommonTable, KXHomeViewModel::kCustomizeTable, KXHomeViewModel::kMyAppsTable}) {
        model->createSQLTableWithtableName(QString::fromLatin1(table));
    }
    const auto words = [](const QList<KXVoiceCommandItem>& items) {
        QStringList result;
        for (const KXVoiceCommandItem& item : items) {
            // A missing cmdWord shows as "-".
            result << item.cmdWord.value_or(QStringLiteral("-"));
        }
        return result;
    };

    model->requestNetCommonCmdList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->getLocalCommonCmdList().size() == 2; }));
    SharedInstance<KXHomeViewModel>::reset();
    model = KXHomeViewModel::sharedKXHomeViewModel();
    EXPECT_EQ(words(model->getLocalCommonCmdList()), (QStringList{"open mail", "search"}))
        << "read from the table";

    // Same number of rows: the list is replaced, the table stays.
    commonReply = R"({"rc":0,"data":[{"cmdWord":"other"},{"cmdWord":"rows"}]})";
    model->requestNetCommonCmdList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return words(model->getLocalCommonCmdList()).contains("other"); }));
    SharedInstance<KXHomeViewModel>::reset();
    model = KXHomeViewModel::sharedKXHomeViewModel();
    EXPECT_EQ(words(model->getLocalCommonCmdList()), (QStringList{"open mail", "search"}));

    // Custom commands: added twice with one key, deleted: every row of that key goes.
    bool added = false;
    KXVoiceCommandItem custom;
    // A command text containing quotes and SQL syntax. Adding and deleting it must still work, and
    // the custom table must still be readable afterwards.
    custom.customCmd = QStringLiteral("x'); DROP TABLE DBCustomizeCmdList; --");
    custom.customName = QStringLiteral("X");
    model->requestCreateCustomizeCmd(custom, [&](bool ok, const QVariant&) { added = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return added; }));
    added = false;
    model->requestCreateCustomizeCmd(custom, [&](bool ok, const QVariant&) { added = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return added; }));
    SharedInstance<KXHomeViewModel>::reset();
    model = KXHomeViewModel::sharedKXHomeViewModel();
    // Two adds with the same key give two rows, and the single delete below removes both of them.
    EXPECT_EQ(model->getLocalCustomizeCmdList().size(), 2);
    bool deleted = false;
    model->requestDeleteCustomizeCmd(custom, [&](bool ok, const QVariant&) { deleted = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return deleted; }));
    SharedInstance<KXHomeViewModel>::reset();
    model = KXHomeViewModel::sharedKXHomeViewModel();
    EXPECT_TRUE(model->getLocalCustomizeCmdList().isEmpty());

    // No row: no request, no completion.
    int calls = 0;
    const qsizetype requests = backend.requests().size();
    // std::nullopt means there is no row. Neither call sends a request or calls its completion,
    // which is checked after 50 ms.
    model->requestCreateCustomizeCmd(std::nullopt, [&](bool, const QVariant&) { ++calls; });
    model->requestDeleteCustomizeCmd(std::nullopt, [&](bool, const QVariant&) { ++calls; });
    QTest::qWait(50);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(backend.requests().size(), requests);
    test::clearServiceSetting(KXNetBaseScene::kBackendBaseUrlKey);
}

// showWindow creates each kind's window on first use, and after the window is closed it shows that
// same object again.
TEST(SecondaryWindows, TheMenusWindowsAreMadeOnceAndShownAgain) {
    ShellSecondaryWindows windows;
    windows.showWindow(SecondaryWindows::Kind::Feedback);
    QWidget* feedback = windows.window(SecondaryWindows::Kind::Feedback);
    ASSERT_NE(qobject_cast<FeedBackWindow*>(feedback), nullptr);
    EXPECT_TRUE(feedback->isVisible());
    feedback->close();
    windows.showWindow(SecondaryWindows::Kind::Feedback);
    EXPECT_EQ(windows.window(SecondaryWindows::Kind::Feedback), feedback);
    EXPECT_TRUE(feedback->isVisible());
    windows.showWindow(SecondaryWindows::Kind::Setting);
    windows.showWindow(SecondaryWindows::Kind::Support);
    EXPECT_NE(qobject_cast<AppSettingWindow*>(windows.window(SecondaryWindows::Kind::Setting)), nullptr);
    EXPECT_NE(qobject_cast<TechnicalSupportWindow*>(windows.window(SecondaryWindows::Kind::Support)),
              nullptr);
}

TEST(SecondaryWindowScreenshots, SettingsFeedbackAndSupport) {
    Seam<AppLifecycle>::install(std::make_unique<test::FakeAppLifecycle>());
    const QString folder = test::screenshotFolder();
    AppSettingWindow settings;
    FeedBackWindow feedback;
    TechnicalSupportWindow support;
    const std::pair<QWidget*, const char*> windows[] = {{&settings, "settings-window.png"},
                                                        {&feedback, "feedback-window.png"},
                                                        {&support, "support-window.png"}};
    // Each window is shown and pending events are processed before the grab, then the window is
    // hidden again before the next one.
    for (const auto& [window, name] : windows) {
        window->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->grab().save(folder + "/" + name)) << name;
        window->hide();
    }
}

}  // namespace
}  // namespace sorvel
