#pragma once

#include <QStringList>

namespace sorvel {

// The desktop's preferred languages as BCP 47 tags with their script ("zh-Hans-CN", "en-GB"), most
// preferred first.
class SystemLocale {
  public:
    virtual ~SystemLocale() = default;
    virtual QStringList preferredLanguages() const = 0;
};

}  // namespace sorvel
