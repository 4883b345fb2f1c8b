#include "foundation/StringCoding.h"

#include <QCryptographicHash>

namespace sorvel {

QString kx_md5(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

}  // namespace sorvel
