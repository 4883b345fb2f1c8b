#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtGlobal>

#include <utility>

namespace sorvel {

// What went wrong in an engine operation.
enum TranslateErrorKind : quint64 {
    TranslateErrorKindParameter = 0,
    TranslateErrorKindRequest = 1,
    TranslateErrorKindApi = 2,
    TranslateErrorKindUnsupportedLanguage = 3,
    TranslateErrorKindNotImplemented = 4,
};

// An error that an engine reports to its caller: one fixed domain, the kind as its code, and a user
// information map with the description and, when one was given, the request that failed.
class TranslateError {
  public:
    static constexpr const char* kDomain = "org.sorvel.translate";
    static constexpr const char* kLocalizedDescriptionKey = "localizedDescription";
    static constexpr const char* kRequestKey = "TranslateErrorRequestKey";

    // The kind's text, then ": " and the message; the kind's text alone without a message, the message alone
    // for a kind without a text, and "未知错误" when both are missing.
    static TranslateError errorWithType(quint64 kind, const QString& message = {},
                                        const QVariant& request = {});
    // The text of a kind; empty above kind 4.
    static QString kindText(quint64 kind);

    QString domain() const { return kDomain; }
    quint64 code() const { return code_; }
    QVariantMap userInfo() const { return userInfo_; }
    QString localizedDescription() const { return userInfo_.value(kLocalizedDescriptionKey).toString(); }

  private:
    TranslateError(quint64 code, QVariantMap userInfo) : code_(code), userInfo_(std::move(userInfo)) {}

    quint64 code_;
    QVariantMap userInfo_;
};

}  // namespace sorvel
