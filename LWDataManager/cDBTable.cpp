/*
 * Keeps one table description in memory and mirrors each change to the catalog. For a table the
 * catalog already holds, columns are added, altered and dropped at once; for a new one the changes
 * build up in m_table until Save appends it whole. The index and key helpers act on the catalog
 * directly by table name. Failures in AddColumn, AddIndex and AddKey become lw::Error, go to the
 * reporter as procedure text, and the caller sees only false.
 */
#include "LWDataManager/cDBTable.h"

#include "platform/ado/Errors.h"

namespace LWDataManager {

namespace {

const QString kModule = QStringLiteral("cDBTable");
// Error number carried by every wrapped column failure, whatever number the database gave.
constexpr long kColumnError = 121;

} // namespace

cDBTable::cDBTable(SchemaReporter reporter) : m_reporter(std::move(reporter)) {}

lw::ado::Catalog& cDBTable::catalog() {
    // Load or LoadTable must come first; without a catalog every catalog step throws
    // kNoConnection, which the bool members turn into a report and false.
    if (!m_catalog)
        throw lw::Error(lw::ado::err::kNoConnection, QStringLiteral("The table builder has no catalog."), kModule);
    return *m_catalog;
}

void cDBTable::Load(lw::ado::Catalog& catalog) { m_catalog = &catalog; }

void cDBTable::LoadTable(const QString& tableName, lw::ado::Catalog& catalog) {
    Load(catalog);
    // The new-table flag decides whether later column changes reach the catalog now or wait for
    // Save.
    if (catalog.tableExists(tableName)) {
        m_table = catalog.table(tableName);
        m_newTable = false;
    } else {
        // A fresh table holding only its name; its columns come from AddColumn.
        m_table = lw::ado::Table{};
        m_table->name = tableName;
        m_newTable = true;
    }
}

lw::ado::Column* cDBTable::GetColumn(const QString& name) {
    if (!m_table)
        return nullptr;
    // The first column whose name matches without regard to case is returned.
    for (auto& column : m_table->columns)
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

bool cDBTable::AddColumn(const QString& name, lw::ado::DataTypeEnum type, long size, const QString& defaultValue,
                         bool required, bool autoIncrement, const QString& rule) {
    try {
        if (!m_table)
            throw lw::Error(lw::ado::err::kIllegalOperation, QStringLiteral("No table is loaded."), kModule);
        try {
            // An existing column is never recreated: only its rule and default are updated, so
            // running the structure update again ends with the same column.
            if (lw::ado::Column* existing = GetColumn(name)) {
                UpdateColumn(*existing, defaultValue, rule);
            } else {
                lw::ado::Column column;
                column.name = name;
                column.type = type;
                column.definedSize = size;
                column.nullable = !required;
                column.autoIncrement = autoIncrement;
                column.validationRule = rule;
                column.defaultValue = defaultValue;
                CreateColumn(column);
            }
        } catch (const std::exception& cause) {
            // The column's name leads, and the database's own reason follows it.
            throw lw::Error(kColumnError,
                            QStringLiteral("There was an error adding the Column ") + name +
                                QStringLiteral(" to the database. ") + toError(cause, kModule).description(),
                            kModule);
        }
        return true;
    } catch (const std::exception& e) {
        // A missing table skips the inner wrapping and arrives here with its own number; both
        // kinds are reported under the procedure name.
        report(toError(e, kModule), "AddColumn");
        return false;
    }
}

void cDBTable::CreateColumn(const lw::ado::Column& column) {
    // A new table is stored whole by Save; a stored table gets the column at once.
    if (!m_newTable)
        catalog().appendColumn(m_table->name, column);
    // The column joins m_table in both cases, so a later AddColumn of the same name finds it and
    // updates it instead.
    m_table->columns.append(column);
}

void cDBTable::UpdateColumn(lw::ado::Column& column, const QString& defaultValue, const QString& rule) {
    // Type, size, required flag and numbering of a column that exists stay as they are; an
    // empty rule removes the rule, an empty default leaves the default alone.
    lw::ado::Column updated = column;
    updated.validationRule = rule;
    if (!defaultValue.isEmpty())
        updated.defaultValue = defaultValue;
    if (!m_newTable)
        catalog().alterColumn(m_table->name, updated);
    // The in-memory column changes only after the catalog accepted the alteration, so a failed
    // alter leaves both as they were.
    column = updated;
}

void cDBTable::DeleteColumn(const QString& name) {
    if (!m_table)
        throw lw::Error(lw::ado::err::kIllegalOperation, QStringLiteral("No table is loaded."), kModule);
    // Same split as CreateColumn: a stored table loses the column in the catalog first, then every
    // case-insensitive match leaves the in-memory list.
    if (!m_newTable)
        catalog().dropColumn(m_table->name, name);
    m_table->columns.removeIf([&](const lw::ado::Column& c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
}

void cDBTable::Save() {
    // Only a new table is appended; clearing the flag makes a second Save do nothing and sends
    // later column changes straight to the catalog.
    if (m_table && m_newTable) {
        catalog().appendTable(*m_table);
        m_newTable = false;
    }
}

bool cDBTable::AddIndex(const QString& name, const QString& table, const QStringList& columns, bool primaryKey,
                        bool unique, bool clustered, lw::ado::AllowNullsEnum nulls) {
    try {
        lw::ado::Index index;
        index.name = name;
        index.columns = columns;
        index.primaryKey = primaryKey;
        index.unique = unique;
        index.clustered = clustered;
        index.indexNulls = nulls;
        // The catalog replaces an index of the same name in the same step, so a failure
        // leaves the old one in place.
        catalog().appendIndex(table, index);
        return true;
    } catch (const std::exception& e) {
        report(toError(e, kModule), "AddIndex");
        return false;
    }
}

bool cDBTable::AddKey(const QString& name, const QString& table, const QString& column, const QString& relatedTable,
                      const QString& relatedColumn, lw::ado::KeyTypeEnum keyType, lw::ado::RuleEnum updateRule,
                      lw::ado::RuleEnum deleteRule) {
    try {
        // A key name already on the table is refused rather than replaced, and is reported with
        // kAlreadyInCollection.
        if (catalog().table(table).key(name))
            throw lw::Error(lw::ado::err::kAlreadyInCollection,
                            QStringLiteral("Table '%1' already has a key named '%2'.").arg(table, name), kModule);
        lw::ado::Key key;
        key.name = name;
        key.type = keyType;
        key.updateRule = updateRule;
        key.deleteRule = deleteRule;
        key.relatedTable = relatedTable;
        // Both sides of the key hold exactly one column.
        key.columns = QStringList{column};
        key.relatedColumns = QStringList{relatedColumn};
        catalog().appendKey(table, key);
        return true;
    } catch (const std::exception& e) {
        report(toError(e, kModule), "AddKey");
        return false;
    }
}

void cDBTable::DeleteKey(const QString& name, const QString& table) {
    try {
        catalog().dropKey(table, name);
    } catch (const std::exception&) {
        // Dropping what is not there is the normal case on a new database.
    }
}

void cDBTable::report(const lw::Error& error, const char* procedure) {
    if (m_reporter)
        m_reporter(procedureErrorText(error.number(), error.description(), QLatin1String(procedure), kModule),
                   QString());
}

} // namespace LWDataManager
