#pragma once

#include <QString>

namespace sorvel {

// The page that the home web view shows in place of the maker's page when no web host is configured or the
// page cannot be loaded: what happened and what to set, in the interface language. Never a blank window. When
// services.ini was ignored, the page for a missing web host says that, and why, instead.
class LocalNoticePage {
  public:
    enum class Reason { NotConfigured, LoadFailed };

    // The page's HTML; `host` (scheme, host and port only) is named when a load failed.
    static QString html(Reason reason, const QString& host);
};

}  // namespace sorvel
