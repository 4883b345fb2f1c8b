/*
 * Turns a recognized spoken text into an action: it tries the application list, then the keyword
 * rows kept in the SQLite store, and searches the web when neither matches. A match's target goes
 * through openFileWithCmdPath, which opens a web address, launches a scanned application or opens
 * a path the user granted in the file dialog. The application list and the map from command
 * address to entry path are filled together by takeScan, so an app command launches only after a
 * scan.
 */
#include "voice/commands/SearchCmdManager.h"

#include "foundation/HttpTransfer.h"
#include "foundation/ImageHelpers.h"
#include "foundation/LanguageManger.h"
#include "foundation/StringCoding.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/OpenPanel.h"
#include "platform/Scheduler.h"
#include "platform/Seam.h"
#include "platform/UrlOpener.h"
#include "voice/commands/DQWSqliteOperation.h"
#include "voice/commands/SearchCmdGrantStore.h"

#include <QFileInfo>
#include <QThreadPool>
#include <QUrl>

namespace sorvel {

namespace {
// Characters of a search prefix that pass unescaped (besides letters and digits).
const QByteArray kSearchPrefixAllowed = "!$&'()*+,-./:;=?@_~%#[]";

// Only http and https addresses with a host pass, so file, script or host-less addresses are
// refused.
bool isWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

void openWebAddress(const QString& address) {
    // Strict parsing makes a malformed text invalid instead of repairing it, so the check sees it
    // as written.
    const QUrl url(address, QUrl::StrictMode);
    if (isWebAddress(url)) {
        Seam<UrlOpener>::get().openUrl(url);
    } else {
        KXLog("not a web address, not opened");
    }
}
}  // namespace

SearchCmdManager* SearchCmdManager::sharedSearchCmdManager() {
    return &SharedInstance<SearchCmdManager>::get();
}

bool SearchCmdManager::wordsMatch(const std::optional<QString>& words, const QString& text) {
    // Canonically equivalent texts compare equal (a precomposed letter matches its decomposed form).
    return words && composedWordsMatch(words->normalized(QString::NormalizationForm_C),
                                       text.normalized(QString::NormalizationForm_C));
}

bool SearchCmdManager::composedWordsMatch(const QString& words, const QString& text) {
    // An empty side never matches; otherwise either text containing the other counts, so "open
    // mail" matches the text "mail" and the reverse.
    if (words.isEmpty() || text.isEmpty()) {
        return false;
    }
    return words.contains(text) || text.contains(words);
}

const QList<SearchCmdManager::KeywordRow>& SearchCmdManager::keywordRows() {
    DQWSqliteOperation* store = DQWSqliteOperation::shareOperation();
    const DQWSqliteOperation::Version version = store->version();
    // Rows are rebuilt only when the store's version changed since the last build; the returned
    // reference stays valid until the next rebuild.
    if (keywordRowsVersion_ == version) {
        return keywordRows_;
    }
    keywordRows_.clear();
    for (const SearchCmdModel& row : store->selectAllDataBaseWithtableName<SearchCmdModel>(kKeywordTable)) {
        // Keywords are composed once here so each command only composes its own text; a row
        // without a keyword gets empty words, which never match.
        keywordRows_.append(
            KeywordRow{row.keyword.value_or(QString()).normalized(QString::NormalizationForm_C), row.content,
                       row.keywordType.value_or(QString())});
    }
    keywordRowsVersion_ = version;
    return keywordRows_;
}

void SearchCmdManager::requestMatchingCmd(const QString& text) {
    KXLog("命令内容===%1", text);
    const QString cleaned = deleteCharacters(text);
    // A text that is empty after cleaning does nothing, not even a web search.
    if (cleaned.isEmpty()) {
        return;
    }
    KXLog("命令内容===%1", cleaned);
    bool handled = false;
    // An absent list is treated as empty. A match here does not stop the keyword rows from being
    // tried next.
    for (const SearchCmdModel& entry : myApplist_.value_or(QList<SearchCmdModel>())) {
        if (wordsMatch(entry.customCmd, cleaned)) {
            openMatched(entry.customName, QStringLiteral("file"));
            handled = true;
            break;
        }
    }
    // The rows are read again whenever the store changed, so an edit made through the pages counts for the
    // next command.
    const QString composed = cleaned.normalized(QString::NormalizationForm_C);
    for (const KeywordRow& row : keywordRows()) {
        if (composedWordsMatch(row.words, composed)) {
            openMatched(row.content, row.keywordType);
            handled = true;
            break;
        }
    }
    // The web search gets the raw text, which searchTheWeb cleans again and trims.
    if (!handled) {
        searchTheWeb(text);
    }
}

void SearchCmdManager::openMatched(const std::optional<QString>& target, const QString& type) {
    if (openFileWithCmdPath(target, type)) {
        KXLog("应用程序已成功打开");
    } else {
        KXLog("无法打开应用程序");
    }
}

// The prefix keeps its existing escapes and the allowed characters; the text is escaped in full,
// so "a&b c" becomes "a%26b%20c".
QString SearchCmdManager::searchAddress(const QString& prefix, const QString& text) {
    // The spoken text is one query component: "&", "=", "#" and "%" in it are data, not address syntax.
    return HttpTransfer::percentEncodeKeepingEscapes(prefix, kSearchPrefixAllowed) +
           QString::fromLatin1(QUrl::toPercentEncoding(text));
}

void SearchCmdManager::searchTheWeb(const QString& text) {
    const QString query = deleteCharacters(text).trimmed();
    const QString address = searchAddress(LanguageManger::sharedLanguageManger()->searchEngine(), query);
    KXLog("转码url:%1", address);
    openWebAddress(address);
}

bool SearchCmdManager::openFileWithCmdPath(const std::optional<QString>& target, const QString& cmdType) {
    if (!target) {
        return false;
    }
    KXLog("打开：%1", *target);
    // Type "2" marks a web target; it is checked before the application and grant lookups.
    if (cmdType == "2") {
        QString address = *target;
        if (!address.startsWith("http://") && !address.startsWith("https://")) {
            address.prepend("http://");
        }
        openWebAddress(HttpTransfer::percentEncodeKeepingEscapes(address, HttpTransfer::kUrlQueryAllowed));
        // True even when openWebAddress refuses the address, since the target was handled.
        return true;
    }
    if (const auto entry = scannedApplications_.constFind(*target);
        entry != scannedApplications_.constEnd()) {
        if (!Seam<ApplicationCatalog>::get().launchApplication(*entry)) {
            KXLog("the application could not be started");
        }
        return true;
    }
    // Any other target opens only when the user granted it through the file dialog; with no grant
    // the caller sees false.
    const std::optional<QString> path = SearchCmdGrantStore::grantedPath(*target);
    if (!path) {
        KXLog("!bookmarkData");
        return false;
    }
    // A granted path that vanished is logged and still returns true.
    if (QFileInfo::exists(*path)) {
        Seam<UrlOpener>::get().openUrl(QUrl::fromLocalFile(*path));
    } else {
        KXLog("the picked target no longer exists");
    }
    return true;
}

void SearchCmdManager::openFileCallback(std::function<void(bool ok, const QString& address)> callback) {
    Seam<OpenPanel>::get().chooseFileOrFolder(XRLLocalizedString::xrlAppLocalizedString("打开"),
                                              [callback](const QString& path) {
                                                  QString address = "file://" + path;
                                                  if (QFileInfo(path).isDir() && !address.endsWith('/')) {
                                                      address += '/';
                                                  }
                                                  // The grant is stored before the callback runs, so a
                                                  // command saved with this address can open it later.
                                                  SearchCmdGrantStore::grant(address, path);
                                                  if (callback) {
                                                      callback(true, address);
                                                  }
                                              });
}

QVariantList SearchCmdManager::takeScan(const QList<InstalledApplication>& applications) {
    QVariantList apps;
    QList<SearchCmdModel> models;
    // Each scan replaces the list and the address map, dropping entries added earlier by
    // requestCreateMyAppListCmd.
    scannedApplications_.clear();
    for (const InstalledApplication& application : applications) {
        apps.append(QVariantMap{{"icon", mm_PNGBase64Lines(application.icon)},
                                {"iconPath", application.entryPath},
                                {"name", application.name},
                                {"checked", 1}});
        SearchCmdModel model;
        model.customCmd = "打开" + application.name;
        model.cmdType = QStringLiteral("file");
        model.customName = "file://" + application.entryPath;
        // This address-to-entry-path entry lets openFileWithCmdPath launch the application without
        // needing a grant.
        scannedApplications_.insert(*model.customName, application.entryPath);
        models.append(model);
    }
    myApplist_ = models;
    return apps;
}

void SearchCmdManager::getinstalledAppList(std::function<void(const QVariantList& apps)> callback) {
    // Reading the entries and their icons takes a while: it runs on a worker thread, and the result comes
    // back to the main thread, which alone touches the matcher's state.
    ApplicationCatalog* catalog = &Seam<ApplicationCatalog>::get();
    // The catalog is fetched on the calling thread; the worker captures only the pointer and the
    // callback.
    QThreadPool::globalInstance()->start([catalog, callback = std::move(callback)] {
        const QList<InstalledApplication> applications = catalog->installedApplications(true);
        runOnMainThread([applications, callback] {
            const QVariantList apps = sharedSearchCmdManager()->takeScan(applications);
            if (callback) {
                callback(apps);
            }
        });
    });
}

QVariantList SearchCmdManager::getinstalledAppList() {
    KXLog("当前时间：%1", Seam<Scheduler>::get().now().toString(Qt::ISODate));
    const QVariantList apps = takeScan(Seam<ApplicationCatalog>::get().installedApplications(false));
    KXLog("结束时间：%1", Seam<Scheduler>::get().now().toString(Qt::ISODate));
    return apps;
}

void SearchCmdManager::requestCreateMyAppListCmd(const SearchCmdModel& model) {
    // The list is created on first use so the entry is matched by the next command.
    if (!myApplist_) {
        myApplist_ = QList<SearchCmdModel>();
    }
    myApplist_->append(model);
}

QString SearchCmdManager::encodingStringOfUrl(const QString& text) {
    QString compact = text;
    // Spaces, carriage returns, line feeds and tabs are removed first, so "a b\n" becomes "ab"
    // before encoding.
    compact.remove(' ').remove('\r').remove('\n').remove('\t');
    return QString::fromLatin1(QUrl::toPercentEncoding(compact, HttpTransfer::kUrlQueryAllowed));
}

// Returns a text, not a flag: characters of the CJK Unified Ideographs block are percent-encoded
// as UTF-8, spaces become %20 and the rest stays, so "中 a" gives "%E4%B8%AD%20a".
QString SearchCmdManager::isChinese(const QString& text) {
    QString result;
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) {
            result += QString::fromLatin1(QUrl::toPercentEncoding(QString(c)));
        } else if (c == ' ') {
            result += "%20";
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace sorvel
