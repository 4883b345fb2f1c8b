#pragma once

#include "foundation/KXHttpRequestManager.h"
#include "platform/SharedInstance.h"
#include "voice/commands/KXVoiceCommandItem.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace sorvel {
class KXNetSceneInterface;
}

namespace sorvel {

// Three lists of voice commands for a home screen: the common commands of the back end, the user's custom
// commands kept on the back end, and a local list of the user's applications, each mirrored in a table of the
// local store. Nothing in the program shows them yet.
class KXHomeViewModel {
  public:
    static constexpr const char* kCommonTable = "DBCommonCmdList";
    static constexpr const char* kCustomizeTable = "DBCustomizeCmdList";
    static constexpr const char* kMyAppsTable = "DBMyAppsCmdListKey";
    using Callback = std::function<void(bool ok, const QVariant& payload)>;

    static KXHomeViewModel* sharedKXHomeViewModel();
    ~KXHomeViewModel();

    // Creates the table (one column per command field) and loads the custom and application lists from it.
    void createSQLTableWithtableName(const QString& table);

    void requestNetCommonCmdList();
    void requestNetCustomizeCmdList(Callback callback);
    void requestCreateCustomizeCmd(const std::optional<KXVoiceCommandItem>& row, Callback callback);
    void requestDeleteCustomizeCmd(const std::optional<KXVoiceCommandItem>& row, Callback callback);
    void requestCreateMyAppListCmd(const KXVoiceCommandItem& row, Callback callback);
    void requestFeedbackWithDevType(const QString& devType, const QString& name, const QString& sex,
                                    const QString& tel, const QString& content, Callback callback);
    void requestGetDeployWithSnValue(const QString& sn, Callback callback);

    QList<KXVoiceCommandItem> getLocalCommonCmdList();
    QList<KXVoiceCommandItem> getLocalCustomizeCmdList();
    QList<KXVoiceCommandItem> getLocalMyAppsCmdList();
    void cleanLocalMyAppsCmdList();

    QList<KXVoiceCommandItem>& commonCmdListArray();
    QList<KXVoiceCommandItem>& customizeCmdListArray();
    QList<KXVoiceCommandItem>& myAppsCmdListArray();

  private:
    friend class SharedInstance<KXHomeViewModel>;
    KXHomeViewModel();

    // Replaces the list with the reply's rows and the table's rows when their number differs.
    void mirror(const QVariant& payload, std::optional<QList<KXVoiceCommandItem>>& list,
                const QString& table);
    static QList<KXVoiceCommandItem> tableRows(const QString& table);
    // Sends an add or delete scene; on success logs `doneLine` and runs `apply` (list and table), else logs
    // `failedLine`; the completion gets the outcome either way. The reply holds the model weakly.
    void sendCustomCommandScene(std::shared_ptr<KXNetSceneInterface> scene, const char* doneLine,
                                const char* failedLine, std::function<void()> apply, Callback callback);

    std::optional<QList<KXVoiceCommandItem>> commonCmdListArray_;
    std::optional<QList<KXVoiceCommandItem>> customizeCmdListArray_;
    std::optional<QList<KXVoiceCommandItem>> myAppsCmdListArray_;
    std::shared_ptr<bool> alive_;  // the requests' completions hold the model weakly
};

}  // namespace sorvel
