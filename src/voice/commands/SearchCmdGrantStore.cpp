/*
 * Reads and writes the grant map under one key in the key-value store: each write loads the whole
 * map, changes it, stores it back and then synchronizes.
 */
#include "voice/commands/SearchCmdGrantStore.h"

#include "platform/KeyValueStore.h"
#include "platform/Seam.h"

#include <QDir>
#include <QVariantMap>

namespace sorvel {

void SearchCmdGrantStore::grant(const QString& target, const QString& localPath) {
    KeyValueStore& defaults = Seam<KeyValueStore>::get();
    QVariantMap grants = defaults.value(kGrantsKey).toMap();
    // A second grant of the same target replaces its path.
    grants.insert(target, localPath);
    defaults.setValue(kGrantsKey, grants);
    defaults.synchronize();
}

void SearchCmdGrantStore::revoke(const QString& target) {
    KeyValueStore& defaults = Seam<KeyValueStore>::get();
    QVariantMap grants = defaults.value(kGrantsKey).toMap();
    // Nothing is written when the target had no grant.
    if (grants.remove(target) > 0) {
        defaults.setValue(kGrantsKey, grants);
        defaults.synchronize();
    }
}

bool SearchCmdGrantStore::isPickedPath(const QString& localPath) {
    // Both sides are cleaned, so "/tmp/docs/" and "/tmp/docs" compare equal.
    const QString wanted = QDir::cleanPath(localPath);
    const QVariantMap grants = Seam<KeyValueStore>::get().value(kGrantsKey).toMap();
    for (const QVariant& picked : grants) {
        if (QDir::cleanPath(picked.toString()) == wanted) {
            return true;
        }
    }
    return false;
}

std::optional<QString> SearchCmdGrantStore::grantedPath(const QString& target) {
    const QVariantMap grants = Seam<KeyValueStore>::get().value(kGrantsKey).toMap();
    // The target must match exactly; it is not cleaned.
    const auto found = grants.constFind(target);
    if (found == grants.constEnd()) {
        return std::nullopt;
    }
    return found.value().toString();
}

}  // namespace sorvel
