/*
 * Returns the preferred-language list given at construction or by setPreferredLanguages, so a test
 * can change it between reads; no change is announced.
 */
#pragma once

#include "platform/SystemLocale.h"

namespace sorvel::test {

class FakeSystemLocale : public SystemLocale {
  public:
    explicit FakeSystemLocale(QStringList languages) : languages_(std::move(languages)) {}
    QStringList preferredLanguages() const override { return languages_; }
    void setPreferredLanguages(QStringList languages) { languages_ = std::move(languages); }

  private:
    QStringList languages_;
};

}  // namespace sorvel::test
