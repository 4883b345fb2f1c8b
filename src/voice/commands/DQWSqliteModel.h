#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sorvel {

// A record that the local store can keep in a table: one column per field, named after the field, holding
// the field's text. An absent field is NULL in the table.
class DQWSqliteModel {
  public:
    virtual ~DQWSqliteModel() = default;

    // The names of the fields, in declaration order.
    virtual QStringList fieldNames() const = 0;
    virtual std::optional<QString> fieldValue(const QString& name) const = 0;
    // False when the model has no field of that name.
    virtual bool setFieldValue(const QString& name, const QString& value) = 0;
    // The field by which rows are edited and deleted; its column gets an index. Empty when there is none.
    virtual QString keyFieldName() const { return {}; }
};

}  // namespace sorvel
