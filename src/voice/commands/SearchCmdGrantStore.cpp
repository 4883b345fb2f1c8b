#include "voice/commands/SearchCmdGrantStore.h"

#include "platform/KeyValueStore.h"
#include "platform/Seam.h"

#include <QVariantMap>

namespace sorvel {

void SearchCmdGrantStore::grant(const QString& target, const QString& localPath) {
    KeyValueStore& defaults = Seam<KeyValueStore>::get();
    QVariantMap grants = defaults.value(kGrantsKey).toMap();
    grants.insert(target, localPath);
    defaults.setValue(kGrantsKey, grants);
    defaults.synchronize();
}

std::optional<QString> SearchCmdGrantStore::grantedPath(const QString& target) {
    const QVariantMap grants = Seam<KeyValueStore>::get().value(kGrantsKey).toMap();
    const auto found = grants.constFind(target);
    if (found == grants.constEnd()) {
        return std::nullopt;
    }
    return found.value().toString();
}

}  // namespace sorvel
