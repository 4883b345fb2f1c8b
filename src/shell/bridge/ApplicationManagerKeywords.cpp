// The user's voice keywords: the rows of the keyword table that the command matcher reads.
#include "shell/bridge/ApplicationManager.h"

#include "foundation/HttpTransfer.h"
#include "foundation/StringCoding.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"
#include "shell/services/KXAlertViewManager.h"
#include "voice/commands/DQWSqliteOperation.h"
#include "voice/commands/SearchCmdGrantStore.h"
#include "voice/commands/SearchCmdManager.h"

#include <QUrl>

namespace sorvel {

namespace {
// Characters of an address fragment that stay unescaped (besides letters and digits).
const QByteArray kUrlFragmentAllowed = "!$&'()*+,-./:;=?@_~";

QString keywordTable() {
    return QString::fromLatin1(SearchCmdManager::kKeywordTable);
}

// A row from the page's parameters: "id" is the row's keyId, other names are fields; unknown names are
// dropped.
SearchCmdModel keywordRow(const BridgeParameters& parameters) {
    QJsonObject object;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        object.insert(it.key(), it.value());
    }
    return SearchCmdModel::fromJson(object);
}
}  // namespace

QJsonObject ApplicationManager::getKeyWords() {
    const QList<SearchCmdModel> rows =
        DQWSqliteOperation::shareOperation()->selectAllDataBaseWithtableName<SearchCmdModel>(keywordTable());
    QJsonArray array;
    for (const SearchCmdModel& row : rows) {
        array.append(row.toJson());
    }
    return QJsonObject{{"array", array}, {"totalNum", static_cast<qint64>(rows.size())}};
}

QString ApplicationManager::nextFreeKeywordId() {
    // Rows are named by their second of creation; a second row in the same second takes the next free number,
    // so that an edit or a deletion never reaches two rows.
    qint64 id = kx_getCurrentTimeStamp().toLongLong();
    while (!DQWSqliteOperation::shareOperation()
                ->selectAllDataBaseWithtableName(keywordTable(), {{"keyId", QString::number(id)}},
                                                 DQWSqliteOperation::JoinAnd)
                .isEmpty()) {
        ++id;
    }
    return QString::number(id);
}

void ApplicationManager::grantPickedTarget(const QString& content) {
    // The target opens later only when it is a file or folder the user picked in our own file dialog; the
    // page's text alone never grants anything. Escapes already in the text are kept, not encoded twice.
    const QUrl address(HttpTransfer::percentEncodeKeepingEscapes(content, kUrlFragmentAllowed),
                       QUrl::StrictMode);
    const QString path = address.isLocalFile() ? address.toLocalFile() : QString();
    if (!path.isEmpty() && SearchCmdGrantStore::isPickedPath(path)) {
        SearchCmdGrantStore::grant(content, path);
    } else {
        SearchCmdGrantStore::revoke(content);
    }
}

void ApplicationManager::addCustomKeyWord(const QString& request) {
    BridgeParameters parameters = getParamsWithUrlString(request);
    parameters.insert("id", nextFreeKeywordId());
    const SearchCmdModel row = keywordRow(parameters);
    if (row.content && !row.content->isEmpty()) {
        grantPickedTarget(*row.content);
    }
    DQWSqliteOperation::shareOperation()->insertDataBaseWithtableName(
        keywordTable(), row, [](bool ok, const QString& error) {
            if (ok) {
                KXLog("添加数据成功");
            } else {
                KXLog("添加数据失败--%1", error);
            }
        });
}

void ApplicationManager::editCustomKeyWord(const QString& request) {
    const SearchCmdModel row = keywordRow(getParamsWithUrlString(request));
    DQWSqliteOperation::shareOperation()->updataTableWithtableName(keywordTable(), "keyId", row,
                                                                   [](bool ok, const QString& error) {
                                                                       if (ok) {
                                                                           KXLog("更新数据成功");
                                                                       } else {
                                                                           KXLog("更新数据失败--%1", error);
                                                                       }
                                                                   });
}

void ApplicationManager::deleteCustomKeyWord(const QString& request,
                                             std::function<void(bool deleted)> refreshCllBack) {
    const std::optional<QString> keyId = keywordRow(getParamsWithUrlString(request)).keyId;
    KXAlertViewManager::showDoubleBtnAlertViewWithTitle(
        XRLLocalizedString::xrlAppLocalizedString("确定要删除语音指令"),
        XRLLocalizedString::xrlAppLocalizedString("删除后该语音指令将失效！"),
        XRLLocalizedString::xrlAppLocalizedString("确定"), XRLLocalizedString::xrlAppLocalizedString("取消"),
        [keyId, refreshCllBack](int response) {
            if (response != KXAlertViewManager::kSecondButton) {
                KXLog("All Other return code %1", response);
                if (refreshCllBack) {
                    refreshCllBack(false);
                }
                return;
            }
            const auto logged = [](bool ok, const QString& error) {
                if (ok) {
                    KXLog("删除数据成功");
                } else {
                    KXLog("删除数据失败--%1", error);
                }
            };
            if (keyId) {
                DQWSqliteOperation::shareOperation()->delectDataBaseWithtableName(keywordTable(), "keyId",
                                                                                  *keyId, logged);
            } else {
                logged(false, "the request names no keyword id");
            }
            if (refreshCllBack) {
                refreshCllBack(true);
            }
        },
        KXAlertViewManager::kFirstButton);  // "取消" keeps the keyword
}

}  // namespace sorvel
