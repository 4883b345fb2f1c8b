#pragma once

#include "voice/commands/DQWSqliteModel.h"

#include <QJsonObject>

namespace sorvel {

// One voice-command record: a row of the user's keyword list, or an entry of the application list.
// In JSON keyId is "id"; every other field keeps its own name. In the store the columns keep the field names.
class SearchCmdModel : public DQWSqliteModel {
  public:
    std::optional<QString> cmdType;
    std::optional<QString> customCmd;
    std::optional<QString> customName;
    std::optional<QString> cmdWord;
    std::optional<QString> keyId;
    std::optional<QString> content;
    std::optional<QString> keyword;
    std::optional<QString> keywordType;
    std::optional<QString> keywordTypeDesc;

    QStringList fieldNames() const override;
    std::optional<QString> fieldValue(const QString& name) const override;
    bool setFieldValue(const QString& name, const QString& value) override;
    QString keyFieldName() const override { return QStringLiteral("keyId"); }

    // Fields missing from the object, or null there, stay absent; numbers become their decimal text.
    static SearchCmdModel fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    bool operator==(const SearchCmdModel& other) const;

  private:
    std::optional<QString> SearchCmdModel::*member(const QString& name) const;
};

}  // namespace sorvel
