/*
 * Keeps three command lists, each an optional that stays unset until loaded or first touched, and
 * copies them into tables of the local store. Replies from the back end fill the common and custom
 * lists through mirror, which also rewrites the matching table. Add and delete requests change the
 * custom list and its table only after the server answers success. Completions that touch the
 * model first check a weak copy of alive_, so they do nothing once the model is gone. The getLocal
 * readers return a list already held in memory, and otherwise read its table again on every call.
 */
#include "shell/models/KXHomeViewModel.h"

#include "foundation/KXGetDeployScene.h"
#include "foundation/KXNetBaseScene.h"
#include "foundation/StringCoding.h"
#include "platform/Log.h"
#include "shell/models/KXVoiceCommandRow.h"
#include "voice/commands/DQWSqliteOperation.h"
#include "voice/commands/KXAddCommandScene.h"
#include "voice/commands/KXCommonCmdListScene.h"
#include "voice/commands/KXCustomInstructionScene.h"
#include "voice/commands/KXDeleteCommandScene.h"
#include "voice/commands/KXVoiceCommandListItem.h"

#include <QJsonObject>

namespace sorvel {

namespace {

KXHttpRequestManager* client() {
    return KXHttpRequestManager::sharedKXHttpRequestManager();
}

// Wraps each item in a row so the store can write its five fields as columns; the order of the
// items is kept.
QList<KXVoiceCommandRow> rowsOf(const QList<KXVoiceCommandItem>& items) {
    QList<KXVoiceCommandRow> rows;
    for (const KXVoiceCommandItem& item : items) {
        rows.append(KXVoiceCommandRow(item));
    }
    return rows;
}

// Two items match only when all five fields are equal. Two absent values count as equal, but an
// absent value and an empty string do not.
bool sameCommand(const KXVoiceCommandItem& a, const KXVoiceCommandItem& b) {
    return a.cmdType == b.cmdType && a.customCmd == b.customCmd && a.customName == b.customName &&
           a.cmdWord == b.cmdWord && a.cmdExecute == b.cmdExecute;
}

}  // namespace

KXHomeViewModel* KXHomeViewModel::sharedKXHomeViewModel() {
    return &SharedInstance<KXHomeViewModel>::get();
}

// alive_ is the only strong owner of the flag. Completions hold weak copies of it, and these
// expire once the destructor releases it.
KXHomeViewModel::KXHomeViewModel() : alive_(std::make_shared<bool>(true)) {}

KXHomeViewModel::~KXHomeViewModel() = default;

// Reads the table through the row type and unwraps each row back into an item; an empty table
// gives an empty list.
QList<KXVoiceCommandItem> KXHomeViewModel::tableRows(const QString& table) {
    QList<KXVoiceCommandItem> items;
    for (const KXVoiceCommandRow& row :
         DQWSqliteOperation::shareOperation()->selectAllDataBaseWithtableName<KXVoiceCommandRow>(table)) {
        items.append(row.item);
    }
    return items;
}

// Whatever table is named, the custom and application lists are then reloaded from their own
// tables, which fills both optionals. The common list is not loaded here.
void KXHomeViewModel::createSQLTableWithtableName(const QString& table) {
    if (DQWSqliteOperation::shareOperation()->createTableWithtableName(table, KXVoiceCommandRow())) {
        KXLog("创建成功");
    }
    customizeCmdListArray_ = tableRows(QString::fromLatin1(kCustomizeTable));
    myAppsCmdListArray_ = tableRows(QString::fromLatin1(kMyAppsTable));
}

// Fills the optional with an empty list on first access. From then on getLocalCommonCmdList
// returns this list instead of reading the table, even while the list is still empty.
QList<KXVoiceCommandItem>& KXHomeViewModel::commonCmdListArray() {
    if (!commonCmdListArray_) {
        commonCmdListArray_.emplace();
    }
    return *commonCmdListArray_;
}

QList<KXVoiceCommandItem>& KXHomeViewModel::customizeCmdListArray() {
    if (!customizeCmdListArray_) {
        customizeCmdListArray_.emplace();
    }
    return *customizeCmdListArray_;
}

QList<KXVoiceCommandItem>& KXHomeViewModel::myAppsCmdListArray() {
    if (!myAppsCmdListArray_) {
        myAppsCmdListArray_.emplace();
    }
    return *myAppsCmdListArray_;
}

void KXHomeViewModel::mirror(const QVariant& payload, std::optional<QList<KXVoiceCommandItem>>& list,
                             const QString& table) {
    // The list is always replaced by the reply's data, even when the table below is left as it is.
    list = KXVoiceCommandListItem::fromJson(QJsonObject::fromVariantMap(payload.toMap())).data;
    DQWSqliteOperation* store = DQWSqliteOperation::shareOperation();
    // A table with as many rows as the reply is left as it is. Only a differing count, such as 3
    // stored rows against 5 in the reply, clears the table and writes all 5 rows anew.
    if (store->selectAllDataBaseWithtableName(table).size() == list->size()) {
        return;
    }
    // Because the table is cleared before inserting, an empty reply leaves the table empty.
    store->delectAllDataBaseWithtableName(table, {});
    for (const KXVoiceCommandRow& row : rowsOf(*list)) {
        store->insertDataBaseWithtableName(table, row, {});
    }
}

void KXHomeViewModel::requestNetCommonCmdList() {
    // The weak copy is taken before sending, so the completion returns early if the model has been
    // destroyed in the meantime.
    std::weak_ptr<bool> alive = alive_;
    client()->httpRequestWithScene(
        std::make_shared<KXCommonCmdListScene>(), [this, alive](bool ok, const QVariant& payload) {
            if (alive.expired()) {
                return;
            }
            if (!ok) {
                KXLog("请求通用指令列表失败！");
                return;
            }
            KXLog("请求通用指令列表成功！");
            mirror(payload, commonCmdListArray_, QString::fromLatin1(kCommonTable));
        });
}

void KXHomeViewModel::requestNetCustomizeCmdList(Callback callback) {
    std::weak_ptr<bool> alive = alive_;
    client()->httpRequestWithScene(
        std::make_shared<KXCustomInstructionScene>(),
        [this, alive, callback = std::move(callback)](bool ok, const QVariant& payload) {
            if (alive.expired()) {
                return;
            }
            // On failure the list and table are not touched, and the caller gets the raw payload.
            if (!ok) {
                KXLog("请求自定义指令列表失败！");
                if (callback) {
                    callback(false, payload);
                }
                return;
            }
            KXLog("请求自定义指令列表成功！");
            mirror(payload, customizeCmdListArray_, QString::fromLatin1(kCustomizeTable));
            // On success the caller gets the updated list, not the server's reply.
            if (callback) {
                callback(true, QVariant::fromValue(*customizeCmdListArray_));
            }
        });
}

void KXHomeViewModel::sendCustomCommandScene(std::shared_ptr<KXNetSceneInterface> scene, const char* doneLine,
                                             const char* failedLine, std::function<void()> apply,
                                             Callback callback) {
    // This completion does not capture this; apply does, and apply runs only while the flag is
    // alive and the server answered success.
    std::weak_ptr<bool> alive = alive_;
    client()->httpRequestWithScene(scene, [alive, doneLine, failedLine, apply = std::move(apply),
                                           callback = std::move(callback)](bool ok, const QVariant& payload) {
        if (alive.expired()) {
            return;
        }
        if (ok) {
            KXLog(QString::fromUtf8(doneLine));
            apply();
        } else {
            KXLog(QString::fromUtf8(failedLine));
        }
        if (callback) {
            callback(ok, payload);
        }
    });
}

void KXHomeViewModel::requestCreateCustomizeCmd(const std::optional<KXVoiceCommandItem>& row,
                                                Callback callback) {
    // An absent row sends nothing and never calls the callback.
    if (!row) {
        return;
    }
    auto scene = std::make_shared<KXAddCommandScene>();
    QVariantMap parameters = KXNetBaseScene::commonParameters();
    parameters.insert(QStringLiteral("customName"), row->customName.value_or(QString()));
    parameters.insert(QStringLiteral("customCmd"), row->customCmd.value_or(QString()));
    // Absent fields are sent as empty strings; cmdWord and cmdExecute are not sent.
    parameters.insert(QStringLiteral("cmdType"), row->cmdType.value_or(QString()));
    scene->setMyParameters(parameters);
    sendCustomCommandScene(
        scene, "请求添加成功！", "请求添加失败！",
        [this, item = *row] {
            customizeCmdListArray().append(item);
            DQWSqliteOperation::shareOperation()->insertDataBaseWithtableName(
                QString::fromLatin1(kCustomizeTable), KXVoiceCommandRow(item), {});
        },
        std::move(callback));
}

void KXHomeViewModel::requestDeleteCustomizeCmd(const std::optional<KXVoiceCommandItem>& row,
                                                Callback callback) {
    if (!row) {
        return;
    }
    auto scene = std::make_shared<KXDeleteCommandScene>();
    QVariantMap parameters = KXNetBaseScene::commonParameters();
    parameters.insert(QStringLiteral("customCmd"), row->customCmd.value_or(QString()));
    scene->setMyParameters(parameters);
    sendCustomCommandScene(
        scene, "请求删除成功！", "请求删除失败！",
        [this, item = *row] {
            // The list drops every entry that is equal on all five fields, while the table below
            // drops every row whose customCmd matches, whatever its other fields hold.
            customizeCmdListArray().removeIf(
                [&item](const KXVoiceCommandItem& each) { return sameCommand(each, item); });
            DQWSqliteOperation::shareOperation()->delectDataBaseWithtableName(
                QString::fromLatin1(kCustomizeTable), QStringLiteral("customCmd"),
                item.customCmd.value_or(QString()), {});
        },
        std::move(callback));
}

// No request is sent. The item goes into the in-memory list only, the table is not written, and
// the callback reports success at once with an empty string.
void KXHomeViewModel::requestCreateMyAppListCmd(const KXVoiceCommandItem& row, Callback callback) {
    myAppsCmdListArray().append(row);
    if (callback) {
        callback(true, QString());
    }
}

void KXHomeViewModel::requestFeedbackWithDevType(const QString& devType, const QString& name,
                                                 const QString& sex, const QString& tel,
                                                 const QString& content, Callback callback) {
    QVariantMap parameters = KXNetBaseScene::commonParameters();
    parameters.insert(QStringLiteral("devType"), devType);
    parameters.insert(QStringLiteral("name"), name);
    parameters.insert(QStringLiteral("sex"), sex);
    parameters.insert(QStringLiteral("phone"), tel);
    parameters.insert(QStringLiteral("content"), content);
    parameters.insert(QStringLiteral("feedbackTime"), kx_getCurrentTimeStamp());
    // These completions use neither the model nor the flag. On failure the NetError reaches the
    // callback wrapped in a QVariant.
    client()->httpSendFeedbackWithParameters(
        parameters,
        [callback](const QJsonValue& reply) {
            if (callback) {
                callback(true, reply.toVariant());
            }
        },
        [callback](const NetError& error) {
            if (callback) {
                callback(false, QVariant::fromValue(error));
            }
        });
}

void KXHomeViewModel::requestGetDeployWithSnValue(const QString& sn, Callback callback) {
    auto scene = std::make_shared<KXGetDeployScene>();
    scene->sn = sn;
    // The payload is passed through unchanged and nothing is stored.
    client()->httpRequestWithScene(scene, [callback = std::move(callback)](bool ok, const QVariant& payload) {
        if (callback) {
            callback(ok, payload);
        }
    });
}

QList<KXVoiceCommandItem> KXHomeViewModel::getLocalCommonCmdList() {
    // A list held in memory wins even when it is empty; otherwise the table is read again on each
    // call, because the result is not kept.
    return commonCmdListArray_ ? *commonCmdListArray_ : tableRows(QString::fromLatin1(kCommonTable));
}

QList<KXVoiceCommandItem> KXHomeViewModel::getLocalCustomizeCmdList() {
    return customizeCmdListArray_ ? *customizeCmdListArray_ : tableRows(QString::fromLatin1(kCustomizeTable));
}

QList<KXVoiceCommandItem> KXHomeViewModel::getLocalMyAppsCmdList() {
    return myAppsCmdListArray_ ? *myAppsCmdListArray_ : tableRows(QString::fromLatin1(kMyAppsTable));
}

// Fills and empties only the in-memory list. The table keeps its rows, but getLocalMyAppsCmdList
// now returns the empty list.
void KXHomeViewModel::cleanLocalMyAppsCmdList() {
    myAppsCmdListArray().clear();
}

}  // namespace sorvel
