#pragma once

#include "voice/commands/DQWSqliteModel.h"
#include "voice/commands/KXVoiceCommandItem.h"

namespace sorvel {

// A server command kept as a row of the local store: one column per field of the command.
class KXVoiceCommandRow : public DQWSqliteModel {
  public:
    KXVoiceCommandRow() = default;
    explicit KXVoiceCommandRow(KXVoiceCommandItem item) : item(std::move(item)) {}

    QStringList fieldNames() const override;
    std::optional<QString> fieldValue(const QString& name) const override;
    bool setFieldValue(const QString& name, const QString& value) override;

    KXVoiceCommandItem item;

  private:
    std::optional<QString>* field(const QString& name);
};

}  // namespace sorvel
