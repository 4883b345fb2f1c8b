#pragma once

#include <QString>

namespace sorvel {

// The page that the home web view shows in place of the maker's page when no web host is configured or the
// page cannot be loaded: what happened and what to set, in the interface language. Never a blank window.
class LocalNoticePage {
  public:
    enum class Reason { NotConfigured, LoadFailed };

    // The page's HTML; `host` (scheme, host and port only) is named when a load failed.
    static QString html(Reason reason, const QString& host);
};

}  // namespace sorvel
