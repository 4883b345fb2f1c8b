#pragma once

#include "platform/ApplicationCatalog.h"
#include "platform/SharedInstance.h"
#include "voice/commands/DQWSqliteOperation.h"
#include "voice/commands/SearchCmdModel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace sorvel {

// Runs a recognised text as a voice command: the first application-list entry and the first keyword row whose
// words and the text contain one another are opened; when neither matches, the text is searched on the web
// with the user's search engine. Web addresses open only when they are http or https; file, folder and
// application targets only when the user picked them in the program's file dialog (SearchCmdGrantStore).
class SearchCmdManager {
  public:
    static constexpr const char* kKeywordTable = "FMDBCustomizeCmdList";

    static SearchCmdManager* sharedSearchCmdManager();

    void requestMatchingCmd(const QString& text);
    // Type "2" opens a web address; any other type a granted file, folder or application. False when the
    // target is absent or not granted (then nothing else is tried either).
    bool openFileWithCmdPath(const std::optional<QString>& target, const QString& cmdType);
    // Shows the file dialog; a confirmed choice grants the target and calls back with YES and its address
    // text
    // ("file://" and the plain path, a folder ending in "/"). A cancelled dialog calls nothing.
    void openFileCallback(std::function<void(bool ok, const QString& address)> callback);
    void requestCreateMyAppListCmd(const SearchCmdModel& model);

    // Scans the installed applications in the background; on the main thread it then replaces the application
    // list and calls back with one dictionary per application: "icon" (its PNG as Base64 text in lines of 64
    // characters ended by CR LF, empty when it has none), "iconPath" (its desktop entry), "name" and
    // "checked" (1). Only applications that a scan found are started by a voice command.
    void getinstalledAppList(std::function<void(const QVariantList& apps)> callback);
    // The same scan without icons ("icon" is empty), run at once; the list is complete when it returns.
    QVariantList getinstalledAppList();

    // Removes spaces, line breaks and tabs, then percent-encodes what a URL query does not allow.
    static QString encodingStringOfUrl(const QString& text);
    // Percent-encodes the CJK ideographs (U+4E00 to U+9FFF) and spaces of the text.
    static QString isChinese(const QString& text);
    // True when one text contains the other; empty texts contain nothing and are in nothing.
    static bool wordsMatch(const std::optional<QString>& words, const QString& text);
    // The search address for a spoken text: the search prefix, then the text as one query component.
    static QString searchAddress(const QString& prefix, const QString& text);

    const std::optional<QList<SearchCmdModel>>& myApplist() const { return myApplist_; }
    void setMyApplist(std::optional<QList<SearchCmdModel>> list) { myApplist_ = std::move(list); }

  private:
    friend class SharedInstance<SearchCmdManager>;
    SearchCmdManager() = default;

    // Opens a matched target and logs the outcome.
    void openMatched(const std::optional<QString>& target, const QString& type);
    void searchTheWeb(const QString& text);
    // Makes the application list and the dictionaries of a finished scan.
    QVariantList takeScan(const QList<InstalledApplication>& applications);

    // A keyword row as the matcher compares it: its words in the composed form, read once per change of the
    // store.
    struct KeywordRow {
        QString words;
        std::optional<QString> content;
        QString keywordType;
    };
    // The keyword rows, read again only when the store has changed since they were read.
    const QList<KeywordRow>& keywordRows();
    static bool composedWordsMatch(const QString& words, const QString& text);

    std::optional<QList<SearchCmdModel>> myApplist_;
    // customName of every scanned application -> its desktop entry.
    QHash<QString, QString> scannedApplications_;
    QList<KeywordRow> keywordRows_;
    std::optional<DQWSqliteOperation::Version> keywordRowsVersion_;
};

}  // namespace sorvel
