#pragma once

#include "LWDataManager/SchemaReporter.h"

#include "platform/ado/Catalog.h"

#include <QStringList>

#include <optional>

namespace LWDataManager {

// Builds one table, or adds and drops the keys of any table, so that running the whole
// structure update again on a database that holds all or part of the schema ends with the
// same schema: an existing table is extended, an existing column only gets its rule and
// default brought up to date, and nothing is dropped but what is asked for.
//
// To build a table: LoadTable, AddColumn per column in order, Save. For keys: Load, then
// AddIndex, AddKey and DeleteKey naming their tables. AddColumn, AddIndex and AddKey never
// fail toward the caller: a failure goes to the reporter and they answer false.
class cDBTable {
public:
    explicit cDBTable(SchemaReporter reporter);

    // Errors pass to the caller.
    void LoadTable(const QString& tableName, lw::ado::Catalog& catalog);
    void Load(lw::ado::Catalog& catalog);

    bool AddColumn(const QString& name, lw::ado::DataTypeEnum type, long size, const QString& defaultValue,
                   bool required, bool autoIncrement, const QString& rule);
    void DeleteColumn(const QString& name);
    void Save();

    bool AddIndex(const QString& name, const QString& table, const QStringList& columns, bool primaryKey, bool unique,
                  bool clustered, lw::ado::AllowNullsEnum nulls);
    bool AddKey(const QString& name, const QString& table, const QString& column, const QString& relatedTable,
                const QString& relatedColumn, lw::ado::KeyTypeEnum keyType, lw::ado::RuleEnum updateRule,
                lw::ado::RuleEnum deleteRule);
    // Silent when the table or the key is not there.
    void DeleteKey(const QString& name, const QString& table);

private:
    lw::ado::Column* GetColumn(const QString& name);
    void CreateColumn(const lw::ado::Column& column);
    void UpdateColumn(lw::ado::Column& column, const QString& defaultValue, const QString& rule);
    void report(const lw::Error& error, const char* procedure);
    lw::ado::Catalog& catalog();

    SchemaReporter m_reporter;
    lw::ado::Catalog* m_catalog = nullptr;
    std::optional<lw::ado::Table> m_table;
    bool m_newTable = false;
};

} // namespace LWDataManager
