#pragma once

#include <QString>

namespace sorvel {

// MD5 of the text's UTF-8 bytes (all of them) as 32 lower-case hex digits.
QString kx_md5(const QString& text);

}  // namespace sorvel
