/*
 * Stores DQWSqliteModel records in one SQLite database in the Documents folder, opened on first
 * use by connection(). Each statement passes through prepared(), which caches compiled statements
 * by SQL text, and then execute() or query(), which bind every value as text and reset the
 * statement afterwards through StatementUse. Table and column names are checked as plain
 * identifiers and double-quoted before going into SQL. Values go in as bound parameters, while
 * caller-written condition strings are inserted as given. RowWriter builds and caches insert and
 * update SQL for each pattern of present fields, and the callback methods report their outcome
 * through report().
 */
#include "voice/commands/DQWSqliteOperation.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "voice/commands/DQWSqliteTool.h"

#include <sqlite3.h>

#include <atomic>
#include <utility>

namespace sorvel {

namespace {
// Callers check first that the name is plain, so the name is only wrapped in double quotes and
// nothing inside it is escaped.
QString quoted(const QString& identifier) {
    return '"' + identifier + '"';
}

QString invalidName(const QString& what, const QString& name) {
    return QString("%1 \"%2\" is not a plain SQL name").arg(what, name);
}

// Readies a kept statement for its next use however the function that used it ends.
struct StatementUse {
    sqlite3_stmt* handle = nullptr;
    ~StatementUse() {
        if (handle) {
            // Resetting lets the statement run again from the start. Clearing the bindings drops
            // the previous values, so a kept statement never carries old parameters into its next
            // use.
            sqlite3_reset(handle);
            sqlite3_clear_bindings(handle);
        }
    }
};

void bindTexts(sqlite3_stmt* statement, const QStringList& values) {
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray bytes = values[i].toUtf8();
        // SQLite parameters are numbered from 1, hence i + 1. SQLITE_TRANSIENT makes SQLite copy
        // the text, which is needed because bytes is destroyed at the end of each iteration.
        sqlite3_bind_text(statement, i + 1, bytes.constData(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
    }
}

// Statements are kept by their SQL text; past this many distinct texts the kept ones are dropped.
constexpr qsizetype kMaxKeptStatements = 64;

// Every successful write of any store instance of this process counts here, so a version never repeats.
std::atomic<quint64> writesInProcess{0};
}  // namespace

DQWSqliteOperation* DQWSqliteOperation::shareOperation() {
    return &SharedInstance<DQWSqliteOperation>::get();
}

DQWSqliteOperation::~DQWSqliteOperation() {
    // Kept statements are finalized first, since SQLite does not close a connection that still has
    // unfinalized statements.
    dropKeptStatements();
    sqlite3_close(dataBase_);
}

void DQWSqliteOperation::dropKeptStatements() {
    for (sqlite3_stmt* statement : std::as_const(statements_)) {
        sqlite3_finalize(statement);
    }
    statements_.clear();
}

QString DQWSqliteOperation::databasePath() {
    return AppPaths::documentsPath(QString("%1.sqlite").arg("DQWSqliteDataBase"));
}

sqlite3* DQWSqliteOperation::connection() {
    // The connection is opened on the first call and reused after that.
    if (dataBase_) {
        return dataBase_;
    }
    const QString path = databasePath();
    AppPaths::ensureDir(AppPaths::documentsDir());
    KXLog("KDataBasePath == %1", path);
    // The database is made (or made private) before SQLite opens it; its journal files take its mode.
    QFile file(path);
    if (!AppPaths::openPrivate(file)) {
        KXLog("cannot make the database private: %1", file.errorString());
    }
    // Only the file's creation and permissions matter here, so the Qt handle is closed before
    // SQLite opens its own.
    file.close();
    if (sqlite3_open_v2(path.toUtf8().constData(), &dataBase_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        KXLog("cannot open the database: %1", QString::fromUtf8(sqlite3_errmsg(dataBase_)));
    }
    return dataBase_;
}

sqlite3_stmt* DQWSqliteOperation::prepared(const QString& sql, QString* error) {
    // A cache hit returns the same compiled statement; the caller's StatementUse has already reset
    // it after its last use.
    if (sqlite3_stmt* kept = statements_.value(sql)) {
        return kept;
    }
    sqlite3* db = connection();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        // On failure the statement may be null, and finalizing null does nothing in SQLite.
        sqlite3_finalize(statement);
        return nullptr;
    }
    // The 65th distinct SQL text finalizes all 64 kept statements before it is cached on its own.
    // The insert comes after the drop, so the new statement survives it.
    if (statements_.size() >= kMaxKeptStatements) {
        dropKeptStatements();
    }
    statements_.insert(sql, statement);
    return statement;
}

DQWSqliteOperation::Outcome DQWSqliteOperation::execute(const QString& sql, const QStringList& values) {
    QString error;
    // StatementUse resets the statement on every return path, the early error returns included.
    StatementUse statement{prepared(sql, &error)};
    if (!statement.handle) {
        return {false, error};
    }
    bindTexts(statement.handle, values);
    int step = SQLITE_ROW;
    // Any rows the statement yields are stepped over and discarded until SQLite reports done or an
    // error.
    while (step == SQLITE_ROW) {
        step = sqlite3_step(statement.handle);
    }
    if (step != SQLITE_DONE) {
        return {false, QString::fromUtf8(sqlite3_errmsg(dataBase_))};
    }
    // Every successful execute counts, whatever the statement, so this number only grows.
    ++writesInProcess;
    return {true, {}};
}

bool DQWSqliteOperation::inTransaction(const std::function<void()>& work) {
    // SQLite refuses a nested begin, so a call made inside an open transaction simply joins it,
    // and its work is committed by the outer one.
    const bool began = execute("begin").ok;
    // The work runs whether or not begin succeeded.
    work();
    if (!began) {
        return true;  // already inside a transaction (or none could start): each statement stood on its own
    }
    if (execute("commit").ok) {
        return true;
    }
    // A failed commit is rolled back, so the connection is not left inside an open transaction.
    execute("rollback");
    return false;
}

DQWSqliteOperation::Version DQWSqliteOperation::version() {
    const QList<QVariantMap> rows = query("pragma data_version");
    return {writesInProcess.load(), rows.isEmpty() ? -1 : rows.first().value("data_version").toLongLong()};
}

QList<QVariantMap> DQWSqliteOperation::query(const QString& sql, const QStringList& values) {
    QList<QVariantMap> rows;
    QString error;
    StatementUse statement{prepared(sql, &error)};
    if (!statement.handle) {
        return rows;
    }
    bindTexts(statement.handle, values);
    // −1 marks that the column names have not been read yet.
    int columns = -1;
    QStringList names;
    while (sqlite3_step(statement.handle) == SQLITE_ROW) {
        if (columns < 0) {
            // Read after the first step: a kept statement is prepared again there when the schema changed
            // since (a column added), and only then names the table's current columns.
            columns = sqlite3_column_count(statement.handle);
            for (int column = 0; column < columns; ++column) {
                names.append(QString::fromUtf8(sqlite3_column_name(statement.handle, column)));
            }
        }
        QVariantMap row;
        for (int column = 0; column < columns; ++column) {
            const auto* text = sqlite3_column_text(statement.handle, column);
            if (!text) {
                continue;  // NULL: the field stays absent
            }
            // The byte length is read after the text, so the whole value is taken, not just the
            // part before a zero byte.
            const int length = sqlite3_column_bytes(statement.handle, column);
            row.insert(names[column], QString::fromUtf8(reinterpret_cast<const char*>(text), length));
        }
        rows.append(row);
    }
    return rows;
}

QStringList DQWSqliteOperation::tableColumns(const QString& table) {
    QStringList columns;
    for (const QVariantMap& row : query(QString("pragma table_info(%1)").arg(quoted(table)))) {
        columns.append(row.value("name").toString());
    }
    return columns;
}

void DQWSqliteOperation::report(const Completion& completed, const Outcome& outcome) {
    // A null completion means the caller wants no report.
    if (completed) {
        completed(outcome.ok, outcome.error);
    }
}

bool DQWSqliteOperation::createTableWithtableName(const QString& table, const DQWSqliteModel& model) {
    const QStringList fields = DQWSqliteTool::allPropertyNamesFieldNameModel(model);
    // A table name that is not plain, or a model without fields, is refused before any SQL is
    // built.
    if (!DQWSqliteTool::isPlainIdentifier(table) || fields.isEmpty()) {
        return false;
    }
    QStringList columns;
    for (const QString& field : fields) {
        // One field name that is not plain refuses the whole table.
        if (!DQWSqliteTool::isPlainIdentifier(field)) {
            return false;
        }
        columns.append(quoted(field));
    }
    // The columns have no declared type, so bound text is stored as text. "if not exists" makes a
    // repeated call harmless, but an existing table keeps its old columns.
    if (!execute(QString("create table if not exists %1(%2)").arg(quoted(table), columns.join(','))).ok) {
        return false;
    }
    // Edits and deletes find their rows by the key column.
    const QString key = model.keyFieldName();
    // Only a key that is one of the fields gets an index, named table_key. If the index cannot be
    // made, the table still counts as created.
    if (fields.contains(key)) {
        execute(QString("create index if not exists %1 on %2(%3)")
                    .arg(quoted(table + "_" + key), quoted(table), quoted(key)));
    }
    return true;
}

bool DQWSqliteOperation::delectTableWithtableName(const QString& table) {
    return DQWSqliteTool::isPlainIdentifier(table) && execute("drop table " + quoted(table)).ok;
}

bool DQWSqliteOperation::cleanTableWithtableName(const QString& table) {
    return DQWSqliteTool::isPlainIdentifier(table) && execute("delete from " + quoted(table)).ok;
}

DQWSqliteOperation::RowWriter::RowWriter(DQWSqliteOperation& store, const QString& table,
                                         const QStringList& fields, const QString& keyField)
    : store_(store), table_(table), fields_(fields), keyField_(keyField) {
    // A bad table name is stored, not acted on at once, so each later insert or update reports it.
    if (!DQWSqliteTool::isPlainIdentifier(table)) {
        tableError_ = invalidName("table", table);
    }
    plainField_.reserve(fields.size());
    for (const QString& field : fields) {
        // Each field name is checked once here; a field is refused later only when it carries a
        // value.
        plainField_.append(DQWSqliteTool::isPlainIdentifier(field));
    }
}

QByteArray DQWSqliteOperation::RowWriter::read(const DQWSqliteModel& model, QStringList& values) const {
    // held is a mask of '0' and '1' bytes, one per field, marking the fields that have a value,
    // and values receives those values in field order. For fields a, b, c with only a and c set,
    // held is "101" and there are two values.
    QByteArray held(fields_.size(), '0');
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        if (std::optional<QString> value = model.fieldValue(fields_[i])) {
            held[i] = '1';
            values.append(std::move(*value));
        }
    }
    return held;
}

QString DQWSqliteOperation::RowWriter::invalidHeldField(const QByteArray& held) const {
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        if (held[i] == '1' && !plainField_[i]) {
            return invalidName("column", fields_[i]);
        }
    }
    return {};
}

QStringList DQWSqliteOperation::RowWriter::heldColumns(const QByteArray& held, const QString& suffix) const {
    QStringList columns;
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        if (held[i] == '1') {
            columns.append(quoted(fields_[i]) + suffix);
        }
    }
    return columns;
}

DQWSqliteOperation::Outcome DQWSqliteOperation::RowWriter::insert(const DQWSqliteModel& model) {
    if (!tableError_.isEmpty()) {
        return {false, tableError_};
    }
    QStringList values;
    const QByteArray held = read(model, values);
    if (values.isEmpty()) {
        return {false, "the model holds no value to insert"};
    }
    // The SQL depends only on which fields are present, so this writer caches it per mask. Models
    // with the same present fields reuse one text and, through prepared(), one compiled statement.
    auto sql = insertSql_.constFind(held);
    if (sql == insertSql_.cend()) {
        // Names are checked only for a new mask; a cached mask has already passed the check.
        if (const QString error = invalidHeldField(held); !error.isEmpty()) {
            return {false, error};
        }
        const QStringList columns = heldColumns(held, {});
        sql = insertSql_.insert(
            held, QString("insert into %1(%2) values(%3)")
                      .arg(quoted(table_), columns.join(','), QStringList(columns.size(), "?").join(',')));
    }
    return store_.execute(*sql, values);
}

DQWSqliteOperation::Outcome DQWSqliteOperation::RowWriter::update(const DQWSqliteModel& model) {
    if (!tableError_.isEmpty()) {
        return {false, tableError_};
    }
    if (!fields_.contains(keyField_)) {
        return {false, QString("\"%1\" is not a field of the model").arg(keyField_)};
    }
    QStringList values;
    const QByteArray held = read(model, values);
    // Unlike insert, this check runs on every call.
    if (const QString error = invalidHeldField(held); !error.isEmpty()) {
        return {false, error};
    }
    if (values.isEmpty()) {
        return {false, "the model holds no value to update"};
    }
    const qsizetype keyIndex = fields_.indexOf(keyField_);
    // The row is found by the key's value, so a model without one cannot be updated.
    if (held[keyIndex] != '1') {
        return {false, QString("the model has no value for its key field \"%1\"").arg(keyField_)};
    }
    auto sql = updateSql_.constFind(held);
    if (sql == updateSql_.cend()) {
        sql = updateSql_.insert(
            held, QString("update %1 set %2 where %3 = ?")
                      .arg(quoted(table_), heldColumns(held, " = ?").join(','), quoted(keyField_)));
    }
    // The key's position among the present values is the count of '1's before it in the mask: mask
    // "1101" with the key at index 3 gives values[2]. The key column is also in the set list and
    // receives its own value.
    values.append(values[held.left(keyIndex).count('1')]);  // the key's own value finds the row
    return store_.execute(*sql, values);
}

void DQWSqliteOperation::insertDataBaseWithtableName(const QString& table, const DQWSqliteModel& model,
                                                     const Completion& completed) {
    // A new writer is made for each call, so its SQL cache lasts for this one insert, and the
    // writer checks the table name.
    report(completed, RowWriter(*this, table, model.fieldNames()).insert(model));
}

void DQWSqliteOperation::delectDataBaseWithtableName(const QString& table, const QString& fieldName,
                                                     const QString& value, const Completion& completed) {
    if (!DQWSqliteTool::isPlainIdentifier(table)) {
        return report(completed, {false, invalidName("table", table)});
    }
    // The column name goes into the SQL, so it must be one of the table's actual columns. An
    // unknown column or a missing table reports an error and deletes nothing.
    if (!tableColumns(table).contains(fieldName)) {
        return report(completed, {false, QString("no column \"%1\" in %2").arg(fieldName, table)});
    }
    report(completed,
           execute(QString("delete from %1 where %2 = ?").arg(quoted(table), quoted(fieldName)), {value}));
}

DQWSqliteOperation::Outcome DQWSqliteOperation::conditionByParameter(const QString& table,
                                                                     const QVariantMap& byParameter,
                                                                     int selectType, QString& condition,
                                                                     QStringList& values) {
    if (!DQWSqliteTool::isPlainIdentifier(table)) {
        return {false, invalidName("table", table)};
    }
    if (selectType != JoinAnd && selectType != JoinOr) {
        condition = "0";  // an unknown join matches no row
        return {true, {}};
    }
    const QStringList columns = tableColumns(table);
    QStringList parts;
    for (auto it = byParameter.begin(); it != byParameter.end(); ++it) {
        // Conditions follow the map's key order, and each key must be an existing column before
        // its name enters the SQL.
        if (!columns.contains(it.key())) {
            return {false, QString("no column \"%1\" in %2").arg(it.key(), table)};
        }
        parts.append(quoted(it.key()) + " = ?");
        // Values are sent as text; a QVariant that cannot convert becomes an empty string.
        values.append(it.value().toString());
    }
    // An empty map gives "0", which matches no row, so a delete without parameters removes
    // nothing. {name: x, age: 3} with JoinAnd gives "age" = ? and "name" = ? with values 3 and x.
    condition = parts.isEmpty() ? "0" : parts.join(selectType == JoinAnd ? " and " : " or ");
    return {true, {}};
}

void DQWSqliteOperation::delectDataBaseWithtableName(const QString& table, const QVariantMap& byParameter,
                                                     int selectType, const Completion& completed) {
    QString condition;
    QStringList values;
    const Outcome built = conditionByParameter(table, byParameter, selectType, condition, values);
    if (!built.ok) {
        return report(completed, built);
    }
    report(completed, execute(QString("delete from %1 where %2").arg(quoted(table), condition), values));
}

void DQWSqliteOperation::delectDataBaseWithtableName(const QString& table, const QString& condition,
                                                     const Completion& completed) {
    if (!DQWSqliteTool::isPlainIdentifier(table)) {
        return report(completed, {false, invalidName("table", table)});
    }
    // The condition text goes into the SQL as given and runs without bound values.
    report(completed, execute(QString("delete from %1 where %2").arg(quoted(table), condition)));
}

void DQWSqliteOperation::delectAllDataBaseWithtableName(const QString& table, const Completion& completed) {
    if (!DQWSqliteTool::isPlainIdentifier(table)) {
        return report(completed, {false, invalidName("table", table)});
    }
    report(completed, execute("delete from " + quoted(table)));
}

void DQWSqliteOperation::updataTableWithtableName(const QString& table, const QString& keyField,
                                                  const DQWSqliteModel& model, const Completion& completed) {
    report(completed, RowWriter(*this, table, model.fieldNames(), keyField).update(model));
}

QList<QVariantMap> DQWSqliteOperation::selectAllDataBaseWithtableName(const QString& table) {
    if (!DQWSqliteTool::isPlainIdentifier(table)) {
        return {};
    }
    // order by rowid returns the rows in insertion order unless rowids were reused.
    return query(QString("select * from %1 order by rowid").arg(quoted(table)));
}

QList<QVariantMap> DQWSqliteOperation::selectAllDataBaseWithtableName(const QString& table,
                                                                      const QVariantMap& byParameter,
                                                                      int selectType) {
    QString condition;
    QStringList values;
    if (!conditionByParameter(table, byParameter, selectType, condition, values).ok) {
        return {};
    }
    return query(QString("select * from %1 where %2 order by rowid").arg(quoted(table), condition), values);
}

QList<QVariantMap> DQWSqliteOperation::selectAllDataBaseWithtableName(const QString& table,
                                                                      const QString& condition) {
    if (!DQWSqliteTool::isPlainIdentifier(table)) {
        return {};
    }
    // An empty condition selects every row.
    const QString where = condition.isEmpty() ? QString() : " where " + condition;
    return query(QString("select * from %1%2 order by rowid").arg(quoted(table), where));
}

void DQWSqliteOperation::addNewPropertyWithtableName(const QString& table, const QString& propertyName,
                                                     const Completion& completed) {
    if (!DQWSqliteTool::isPlainIdentifier(table) || !DQWSqliteTool::isPlainIdentifier(propertyName)) {
        return report(completed, {false, invalidName("table or column", table + "." + propertyName)});
    }
    // The new column is declared integer, so SQLite stores numeric-looking text in it as numbers,
    // while query reads every column back as text. Existing rows get NULL in it, which query
    // leaves absent.
    report(completed,
           execute(QString("alter table %1 add %2 integer").arg(quoted(table), quoted(propertyName))));
}

}  // namespace sorvel
