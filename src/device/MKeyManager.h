#pragma once

#include "platform/SharedInstance.h"

#include <QString>

namespace sorvel {

// The functions assigned to the mouse's programmable M key and the address that the open-address function
// opens. Loaded from the user defaults once, at creation; every setter writes its key and synchronises at
// once.
class MKeyManager {
  public:
    static constexpr const char* kTypeKey = "MKeyIndexKey";
    static constexpr const char* kShortKey = "MKeyShortIndexKey";
    static constexpr const char* kLongKey = "MKeyLongIndexKey";
    static constexpr const char* kOpenUrlKey = "openUrlKey";

    static MKeyManager* sharedMKeyManager();

    qint32 type() const { return type_; }
    void setType(qint32 value);
    // The M key's function; on a model whose M key reports short clicks, the short-click function.
    qint32 mKeyShort() const { return mKeyShort_; }
    void setMKeyShort(qint32 value);
    // The function of a held M key on a model whose M key reports short clicks.
    qint32 mKeyLong() const { return mKeyLong_; }
    void setMKeyLong(qint32 value);
    QString openUrl() const { return openUrl_; }
    void setOpenUrl(const QString& url);

  private:
    friend class SharedInstance<MKeyManager>;
    MKeyManager();

    qint32 type_ = 7;
    qint32 mKeyShort_ = 9;
    qint32 mKeyLong_ = 7;
    QString openUrl_;
};

}  // namespace sorvel
