#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace sorvel {

// The part of BlueZ's object tree that the central works with (adapters, devices, GATT services and
// characteristics): filled from one GetManagedObjects answer and kept current from BlueZ's InterfacesAdded,
// InterfacesRemoved and PropertiesChanged signals, so that questions about it need no bus call.
class BluezObjectCache {
  public:
    using Interfaces = QMap<QString, QVariantMap>;
    using Objects = QMap<QString, Interfaces>;

    // A GetManagedObjects call has gone out. The changes that arrive until its answer may be older or newer
    // than the answer (the bus library can hand over a signal before an answer that BlueZ sent earlier), so
    // they are kept and applied again over the answer: in their own order they end where BlueZ is.
    void beginReading();
    // Everything BlueZ holds, as GetManagedObjects answered it, with the changes since the call.
    void reset(const Objects& objects);
    void clear();

    void addInterfaces(const QString& path, const Interfaces& interfaces);
    void removeInterfaces(const QString& path, const QStringList& interfaces);
    void changeProperties(const QString& path, const QString& interface, const QVariantMap& changed,
                          const QStringList& invalidated);

    const Objects& objects() const { return objects_; }
    // The properties of one interface of one object; empty when the object does not have it.
    QVariantMap properties(const QString& path, const QString& interface) const;

  private:
    static bool isKept(const QString& interface);

    Objects objects_;
    bool reading_ = false;
    std::vector<std::function<void(BluezObjectCache&)>> changesDuringReading_;
};

}  // namespace sorvel
