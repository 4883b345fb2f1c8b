#pragma once

#include <QString>

#include <functional>

namespace sorvel {

// What the web view hosts need of the script bridge: the two dispatchers and the reply script. The hosts only
// carry messages and evaluate replies; the bridge object does the requests. Installed as a Seam at start-up.
class ScriptBridge {
  public:
    using Completion = std::function<void(bool ok, const QString& reply)>;

    virtual ~ScriptBridge() = default;

    // Carries the request out and answers the reply envelope's JSON text.
    virtual QString getCustomPortContentWith(const QString& request) = 0;
    // The same for requests that wait for the user; `completion` may be called later, or never (a cancelled
    // file dialog).
    virtual void getCustomPortContentWith(const QString& request, Completion completion) = 0;
    // The script that hands `reply` to the page function `functionName`; empty when the name is refused.
    virtual QString replyScript(const QString& reply, const QString& functionName) = 0;
};

}  // namespace sorvel
