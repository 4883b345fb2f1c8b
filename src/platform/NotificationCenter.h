#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <vector>

class QObject;

namespace sorvel {

struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// The in-process notification centre: observers by name, delivered on the main thread. A post on the main
// thread delivers at once, in the order the observers were added; a post from another thread is queued there.
class NotificationCenter {
  public:
    using Token = quint64;
    using Observer = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    Token addObserver(const QString& name, Observer observer);
    // The observer is dropped by itself when `context` is destroyed.
    Token addObserver(const QString& name, QObject* context, Observer observer);
    void removeObserver(Token token);

    void post(const QString& name, const QVariantMap& userInfo = {}, const QVariant& object = {});

    int observerCount(const QString& name) const;

  private:
    struct Entry {
        Token token;
        QString name;
        Observer observer;
        bool hasContext;
        QPointer<QObject> context;
    };
    void deliver(const Notification& notification);

    std::vector<Entry> entries_;
    Token nextToken_ = 1;
};

}  // namespace sorvel
