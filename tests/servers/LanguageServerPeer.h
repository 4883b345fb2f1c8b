#pragma once

#include "servers/LoopbackHttpServer.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sorvel::test {

// The language server on loopback. Its configuration of every interface language names each language of the
// program's language file under one key per language: the Chinese configuration ("zh", and "zh-Hans") with
// the file's own Chinese texts, every other one with names of its own (nameIn). The list of interface
// languages it offers is empty.
class LanguageServerPeer {
  public:
    LanguageServerPeer();

    QString baseUrl() const { return server_.baseUrl(); }
    const QList<RecordedHttpRequest>& requests() const { return server_.requests(); }

    // The name that the configuration of `languageCode` gives the language the file calls `chineseText`.
    static QString nameIn(const QString& languageCode, const QString& chineseText);

  private:
    ScriptedHttpReply answer(const RecordedHttpRequest& request) const;

    QStringList chineseTexts_;
    LoopbackHttpServer server_;
};

}  // namespace sorvel::test
