#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace sorvel {

// The part of BlueZ's object tree that the central works with (adapters, devices, GATT services and
// characteristics): filled from one GetManagedObjects answer and kept current from BlueZ's InterfacesAdded,
// InterfacesRemoved and PropertiesChanged signals, so that questions about it need no bus call.
class BluezObjectCache {
  public:
    using Interfaces = QMap<QString, QVariantMap>;
    using Objects = QMap<QString, Interfaces>;

    // Everything BlueZ holds now, as GetManagedObjects answered it.
    void reset(const Objects& objects);
    void clear() { objects_.clear(); }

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
};

}  // namespace sorvel
