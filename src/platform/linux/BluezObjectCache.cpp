/*
 * Keeps a filtered copy of BlueZ's objects: reset loads a full snapshot, while addInterfaces,
 * removeInterfaces and changeProperties apply signals as they arrive. Between beginReading and
 * reset, each change is applied at once and also queued. reset then rebuilds the cache from the
 * snapshot and replays the queue in arrival order. A change the snapshot already holds is applied
 * again to the same end, and one the snapshot lacks is restored. clear drops the objects, the
 * queue and the reading state together.
 */
#include "platform/linux/BluezObjectCache.h"

#include <utility>

namespace sorvel {

bool BluezObjectCache::isKept(const QString& interface) {
    // Only these four interfaces are stored, so properties of any other interface never enter the
    // cache and changes to them find nothing.
    static const QStringList kept{QStringLiteral("org.bluez.Adapter1"), QStringLiteral("org.bluez.Device1"),
                                  QStringLiteral("org.bluez.GattService1"),
                                  QStringLiteral("org.bluez.GattCharacteristic1")};
    return kept.contains(interface);
}

void BluezObjectCache::beginReading() {
    reading_ = true;
    changesDuringReading_.clear();
}

void BluezObjectCache::reset(const Objects& objects) {
    // reading_ is lowered before the replay below, so the replayed calls do not queue themselves a
    // second time.
    reading_ = false;
    const auto changes = std::exchange(changesDuringReading_, {});
    objects_.clear();
    // The snapshot goes through addInterfaces so it passes the same interface filter as the
    // signals.
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        addInterfaces(it.key(), it.value());
    }
    for (const auto& change : changes) {
        change(*this);
    }
}

void BluezObjectCache::clear() {
    reading_ = false;
    changesDuringReading_.clear();
    objects_.clear();
}

void BluezObjectCache::addInterfaces(const QString& path, const Interfaces& interfaces) {
    if (reading_) {
        changesDuringReading_.push_back(
            [path, interfaces](BluezObjectCache& cache) { cache.addInterfaces(path, interfaces); });
    }
    for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it) {
        if (isKept(it.key())) {
            objects_[path].insert(it.key(), it.value());
        }
    }
}

void BluezObjectCache::removeInterfaces(const QString& path, const QStringList& interfaces) {
    if (reading_) {
        changesDuringReading_.push_back(
            [path, interfaces](BluezObjectCache& cache) { cache.removeInterfaces(path, interfaces); });
    }
    const auto object = objects_.find(path);
    if (object == objects_.end()) {
        return;
    }
    for (const QString& interface : interfaces) {
        object->remove(interface);
    }
    // Removing the last kept interface erases the path too. For example, removing Device1 from a
    // path that held only Device1 drops the path, so objects() never lists an object with no
    // interfaces.
    if (object->isEmpty()) {
        objects_.erase(object);
    }
}

void BluezObjectCache::changeProperties(const QString& path, const QString& interface,
                                        const QVariantMap& changed, const QStringList& invalidated) {
    if (reading_) {
        changesDuringReading_.push_back([path, interface, changed, invalidated](BluezObjectCache& cache) {
            cache.changeProperties(path, interface, changed, invalidated);
        });
    }
    const auto object = objects_.find(path);
    if (object == objects_.end()) {
        return;
    }
    const auto properties = object->find(interface);
    if (properties == object->end()) {
        return;  // an interface that BlueZ never announced, or one that is not kept
    }
    // Changed values are written before invalidated names are removed, so a name given in both
    // lists ends up absent.
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        properties->insert(it.key(), it.value());
    }
    for (const QString& name : invalidated) {
        properties->remove(name);
    }
}

QVariantMap BluezObjectCache::properties(const QString& path, const QString& interface) const {
    // value() yields an empty map for a missing path or interface, so there is no separate
    // not-found case.
    return objects_.value(path).value(interface);
}

}  // namespace sorvel
