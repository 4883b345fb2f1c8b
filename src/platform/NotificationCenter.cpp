/*
 * Keeps a list of named observers and calls them on the main thread. Each registration gets a
 * fresh token from a counter that starts at 1. An observer tied to a QObject holds that object
 * through a QPointer, which becomes null when the object is destroyed. Such entries are pruned at
 * the next delivery, and until then they are skipped and not counted. A post from another thread
 * copies the notification and queues its delivery to the main thread.
 */
#include "platform/NotificationCenter.h"

#include "platform/MainThread.h"
#include "platform/SharedInstance.h"

#include <QObject>

#include <algorithm>

namespace sorvel {

NotificationCenter& NotificationCenter::defaultCenter() {
    return SharedInstance<NotificationCenter>::get();
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, Observer observer) {
    const Token token = nextToken_++;
    entries_.push_back(Entry{token, name, std::move(observer), false, nullptr});
    return token;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, QObject* context,
                                                          Observer observer) {
    const Token token = nextToken_++;
    entries_.push_back(Entry{token, name, std::move(observer), true, context});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::erase_if(entries_, [token](const Entry& entry) { return entry.token == token; });
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo, const QVariant& object) {
    Notification notification{name, object, userInfo};
    if (isMainThread()) {
        deliver(notification);
    } else {
        runOnMainThread([notification] {
            // The queued call may run after the shared centre is gone, and then the notification
            // is dropped.
            if (SharedInstance<NotificationCenter>::exists()) {
                defaultCenter().deliver(notification);
            }
        });
    }
}

int NotificationCenter::observerCount(const QString& name) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        // Entries whose context object was destroyed but which are not yet pruned are left out of
        // the count.
        return entry.name == name && (!entry.hasContext || entry.context);
    }));
}

void NotificationCenter::deliver(const Notification& notification) {
    std::erase_if(entries_, [](const Entry& entry) { return entry.hasContext && !entry.context; });
    // Observers may add or remove observers while being called: walk a snapshot of the tokens.
    std::vector<Token> tokens;
    for (const Entry& entry : entries_) {
        if (entry.name == notification.name) {
            tokens.push_back(entry.token);
        }
    }
    for (Token token : tokens) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [token](const Entry& e) { return e.token == token; });
        if (it == entries_.end() || (it->hasContext && !it->context)) {
            continue;
        }
        // A copy is called because the observer may erase its own entry, which would invalidate
        // `it` and the stored function.
        Observer observer = it->observer;
        observer(notification);
    }
}

}  // namespace sorvel
