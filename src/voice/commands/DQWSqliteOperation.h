#pragma once

#include "platform/SharedInstance.h"
#include "voice/commands/DQWSqliteModel.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

namespace sorvel {

// The program's one SQLite database ("DQWSqliteDataBase.sqlite" in the Documents folder). A table mirrors a
// model type: one untyped column per field, each value stored as text. Values always travel as bound
// parameters; table and column names must be plain identifiers, and column names that come with a request are
// checked against the model's fields or the table's columns before they reach a statement.
// Every operation runs synchronously and calls its completion before it returns. Statements are prepared once
// and kept; a batch runs in one transaction.
class DQWSqliteOperation {
  public:
    // (success, error): the error is empty on success and the database's message on failure.
    using Completion = std::function<void(bool ok, const QString& error)>;
    enum JoinType { JoinAnd = 0, JoinOr = 1 };

    static DQWSqliteOperation* shareOperation();
    ~DQWSqliteOperation();

    bool createTableWithtableName(const QString& table, const DQWSqliteModel& model);
    bool delectTableWithtableName(const QString& table);
    bool cleanTableWithtableName(const QString& table);

    void insertDataBaseWithtableName(const QString& table, const DQWSqliteModel& model,
                                     const Completion& completed);
    // Inserts in order and stops at the first failure. The completion comes exactly once, also for an empty
    // list, with the models that were not stored (the failed one and those after it).
    template <class Model>
    void insertsDataBaseWithtableName(const QString& table, const QList<Model>& models,
                                      const std::function<void(const QList<Model>& failed)>& completed);

    void delectDataBaseWithtableName(const QString& table, const QString& fieldName, const QString& value,
                                     const Completion& completed);
    void delectDataBaseWithtableName(const QString& table, const QVariantMap& byParameter, int selectType,
                                     const Completion& completed);
    // `condition` is SQL written by the calling code itself; never put outside text in it.
    void delectDataBaseWithtableName(const QString& table, const QString& condition,
                                     const Completion& completed);
    void delectAllDataBaseWithtableName(const QString& table, const Completion& completed);

    // Sets every field the model holds on the rows whose `keyField` equals the model's own value of it.
    void updataTableWithtableName(const QString& table, const QString& keyField, const DQWSqliteModel& model,
                                  const Completion& completed);
    // Updates in order and stops at the first failure; the completion comes exactly once with the models that
    // were not updated and, when there are any, the database's message.
    template <class Model>
    void updataTableWithtableName(
        const QString& table, const QString& keyField, const QList<Model>& models,
        const std::function<void(const QList<Model>& failed, const QString& error)>& completed);

    // Rows in the order they were inserted; a failed query gives an empty list. NULL columns are left out.
    QList<QVariantMap> selectAllDataBaseWithtableName(const QString& table);
    template <class Model>
    QList<Model> selectAllDataBaseWithtableName(const QString& table);
    QList<QVariantMap> selectAllDataBaseWithtableName(const QString& table, const QVariantMap& byParameter,
                                                      int selectType);
    // `condition` is SQL written by the calling code itself; an empty condition selects every row.
    QList<QVariantMap> selectAllDataBaseWithtableName(const QString& table, const QString& condition);

    void addNewPropertyWithtableName(const QString& table, const QString& propertyName,
                                     const Completion& completed);

    static QString databasePath();

    // Changes whenever the database may have changed since the last call that returned the same value: a
    // write through this store (in this process) or another connection's commit to the file.
    struct Version {
        quint64 writes = 0;
        qint64 dataVersion = -1;
        bool operator==(const Version&) const = default;
    };
    Version version();

  private:
    friend class SharedInstance<DQWSqliteOperation>;
    DQWSqliteOperation() = default;

    struct Outcome {
        bool ok = false;
        QString error;
    };
    sqlite3* connection();
    // The prepared statement of a SQL text, kept for the next use; nullptr (with the message) when it does
    // not prepare.
    sqlite3_stmt* prepared(const QString& sql, QString* error);
    // Finalises every kept statement and forgets it.
    void dropKeptStatements();
    Outcome execute(const QString& sql, const QStringList& values = {});
    // Runs `work` between "begin" and "commit"; a failed commit is rolled back. False when the transaction
    // did not commit.
    bool inTransaction(const std::function<void()>& work);
    QList<QVariantMap> query(const QString& sql, const QStringList& values = {});
    QStringList tableColumns(const QString& table);
    // The WHERE text for one equality per entry, or an error when a name is not a column of the table.
    Outcome conditionByParameter(const QString& table, const QVariantMap& byParameter, int selectType,
                                 QString& condition, QStringList& values);

    // Writes rows of one model type to one table. The names are checked once and the SQL text of each set of
    // held fields is made once; every row then only binds its values to the kept statement.
    class RowWriter {
      public:
        // `fields` are the model type's field names; `keyField` (for updates) the field that finds the rows.
        RowWriter(DQWSqliteOperation& store, const QString& table, const QStringList& fields,
                  const QString& keyField = {});
        Outcome insert(const DQWSqliteModel& model);
        Outcome update(const DQWSqliteModel& model);

      private:
        // The model's values in field order, and which fields hold one ('1' per held field, else '0').
        QByteArray read(const DQWSqliteModel& model, QStringList& values) const;
        // The error for a held field whose name is not a plain SQL name; empty when there is none.
        QString invalidHeldField(const QByteArray& held) const;
        // The quoted names of the held fields, each followed by `suffix`.
        QStringList heldColumns(const QByteArray& held, const QString& suffix) const;

        DQWSqliteOperation& store_;
        QString table_;
        QStringList fields_;
        QString keyField_;
        QString tableError_;
        QList<bool> plainField_;
        QHash<QByteArray, QString> insertSql_;
        QHash<QByteArray, QString> updateSql_;
    };
    static void report(const Completion& completed, const Outcome& outcome);

    sqlite3* dataBase_ = nullptr;
    QHash<QString, sqlite3_stmt*> statements_;
    std::mutex dsema_;  // held by the batches for their whole run
};

template <class Model>
void DQWSqliteOperation::insertsDataBaseWithtableName(
    const QString& table, const QList<Model>& models,
    const std::function<void(const QList<Model>& failed)>& completed) {
    static_assert(std::is_base_of_v<DQWSqliteModel, Model>);
    QList<Model> failed;
    {
        std::lock_guard<std::mutex> lock(dsema_);
        // The rows before a failure stay stored; a transaction that cannot commit stores none of them.
        RowWriter writer(*this, table, Model().fieldNames());
        const bool committed = inTransaction([&] {
            for (qsizetype i = 0; i < models.size(); ++i) {
                if (!writer.insert(models[i]).ok) {
                    failed = models.mid(i);
                    break;
                }
            }
        });
        if (!committed) {
            failed = models;
        }
    }
    if (completed) {
        completed(failed);
    }
}

template <class Model>
void DQWSqliteOperation::updataTableWithtableName(
    const QString& table, const QString& keyField, const QList<Model>& models,
    const std::function<void(const QList<Model>& failed, const QString& error)>& completed) {
    static_assert(std::is_base_of_v<DQWSqliteModel, Model>);
    QList<Model> failed;
    QString error;
    {
        std::lock_guard<std::mutex> lock(dsema_);
        RowWriter writer(*this, table, Model().fieldNames(), keyField);
        const bool committed = inTransaction([&] {
            for (qsizetype i = 0; i < models.size(); ++i) {
                const Outcome outcome = writer.update(models[i]);
                if (!outcome.ok) {
                    failed = models.mid(i);
                    error = outcome.error;
                    break;
                }
            }
        });
        if (!committed) {
            failed = models;
            error = "the changes could not be committed";
        }
    }
    if (completed) {
        completed(failed, error);
    }
}

template <class Model>
QList<Model> DQWSqliteOperation::selectAllDataBaseWithtableName(const QString& table) {
    static_assert(std::is_base_of_v<DQWSqliteModel, Model>);
    QList<Model> models;
    for (const QVariantMap& row : selectAllDataBaseWithtableName(table)) {
        Model model;
        for (auto it = row.begin(); it != row.end(); ++it) {
            model.setFieldValue(it.key(), it.value().toString());  // columns without a field are skipped
        }
        models.append(model);
    }
    return models;
}

}  // namespace sorvel
