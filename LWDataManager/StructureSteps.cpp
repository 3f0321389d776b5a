// The structure steps of the database update: tables, relationships, primary keys, core rows.
#include "LWDataManager/cDataManager.h"

#include "LWDataManager/Schema.h"
#include "LWDataManager/Transaction.h"
#include "LWDataManager/cDBTable.h"

#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"

#include <QSet>

namespace LWDataManager {

namespace {

// Module name in every failure message, and the source of errors that toError wraps.
const QString kModule = QStringLiteral("cDataManager");

// Maps schema types to ADO column types for AddColumn. Long and AutoNumber share adInteger, and
// CreateTables passes the AutoNumber case as a separate flag; Integer becomes the two-byte
// adSmallInt.
lw::ado::DataTypeEnum adoType(schema::Type type) {
    switch (type) {
    case schema::Type::Text:
        return lw::ado::adVarWChar;
    case schema::Type::Memo:
        return lw::ado::adLongVarWChar;
    case schema::Type::Long:
    case schema::Type::AutoNumber:
        return lw::ado::adInteger;
    case schema::Type::Integer:
        return lw::ado::adSmallInt;
    case schema::Type::Single:
        return lw::ado::adSingle;
    case schema::Type::Currency:
        return lw::ado::adCurrency;
    case schema::Type::DateTime:
        return lw::ado::adDate;
    case schema::Type::YesNo:
        return lw::ado::adBoolean;
    }
    // Reached only for a value outside the listed cases, which then becomes a text column.
    return lw::ado::adVarWChar;
}

// Runs `rows` with one builder bound to the catalog, the way the key steps work; a failure
// that stops the rows goes to `onFailure`. Answers whether every row succeeded.
template <class Rows, class OnFailure>
bool withKeyBuilder(const SchemaReporter& reporter, lw::ado::Catalog& catalog, Rows&& rows, OnFailure&& onFailure) {
    try {
        // Each step gets a fresh builder, loaded from the whole catalog rather than one table, so
        // a single builder serves every key in the step.
        cDBTable builder(reporter);
        builder.Load(catalog);
        return rows(builder);
    } catch (const std::exception& e) {
        onFailure(e);
        return false;
    }
}

} // namespace

void cDataManager::reportStepFailure(const std::exception& e, const QString& title) {
    const lw::Error error = toError(e, kModule);
    // m_reporter may be empty, and calling an empty std::function throws, so the report is skipped
    // then. The text is the error number, a slash and the description.
    if (m_reporter)
        m_reporter(QString::number(error.number()) + QStringLiteral(" / ") + error.description(), title);
}

// Reports in procedureErrorText's form with kModule as the module and an empty title, which
// promptReporter turns into LWDataManager.
void cDataManager::reportProcedureFailure(const std::exception& e, const char* procedure) {
    const lw::Error error = toError(e, kModule);
    if (m_reporter)
        m_reporter(procedureErrorText(error.number(), error.description(), QLatin1String(procedure), kModule),
                   QString());
}

// Each table gets its own builder, loaded by name and saved after all its columns. AddColumn comes
// before && ok so a failed column doesn't stop the rest; with the operands swapped, the first
// failure would skip every later column. Any exception ends the whole step, leaving later tables
// unbuilt.
bool cDataManager::CreateTables() {
    bool ok = true;
    try {
        for (const schema::Table& table : schema::tables()) {
            cDBTable builder(m_reporter);
            builder.LoadTable(QLatin1String(table.name), *m_catalog);
            for (const schema::Column& column : table.columns)
                ok = builder.AddColumn(QLatin1String(column.name), adoType(column.type), schema::builderSize(column),
                                       QString::fromUtf8(column.defaultValue), column.required,
                                       column.type == schema::Type::AutoNumber, QString::fromUtf8(column.rule)) &&
                     ok;
            builder.Save();
        }
    } catch (const std::exception& e) {
        reportStepFailure(e, QStringLiteral("Error In CreateTables"));
        return false;
    }
    return ok;
}

bool cDataManager::DeleteRelationships() {
    return withKeyBuilder(
        m_reporter, *m_catalog,
        [](cDBTable& builder) {
            // DeleteKey's result is dropped, so the step answers true unless an exception escapes.
            for (const schema::RetiredKey& key : schema::relationshipsToDrop())
                builder.DeleteKey(QLatin1String(key.name), QLatin1String(key.table));
            return true;
        },
        [this](const std::exception& e) { reportProcedureFailure(e, "DeleteRelationships"); });
}

bool cDataManager::CreateIndexes() {
    return withKeyBuilder(
        m_reporter, *m_catalog,
        [](cDBTable& builder) {
            bool ok = true;
            // As in CreateTables, AddIndex runs before && ok, so one failing table doesn't skip
            // the tables after it.
            for (const schema::PrimaryKey& key : schema::primaryKeys())
                ok = builder.AddIndex(QStringLiteral("PrimaryKey"), QLatin1String(key.table), key.columns, true, true,
                                      false, lw::ado::adIndexNullsDisallow) &&
                     ok;
            return ok;
        },
        [this](const std::exception& e) { reportStepFailure(e, QStringLiteral("Error In CreateIndexes")); });
}

bool cDataManager::CreateKeys() {
    return withKeyBuilder(
        m_reporter, *m_catalog,
        [](cDBTable& builder) {
            bool ok = true;
            for (const schema::Relationship& r : schema::relationships()) {
                // The chosen rule goes to both rule arguments of AddKey.
                const auto rule = r.cascade ? lw::ado::adRICascade : lw::ado::adRINone;
                ok = builder.AddKey(QLatin1String(r.name), QLatin1String(r.table), QLatin1String(r.column),
                                    QLatin1String(r.relatedTable), QLatin1String(r.relatedColumn),
                                    lw::ado::adKeyForeign, rule, rule) &&
                     ok;
            }
            return ok;
        },
        [this](const std::exception& e) { reportStepFailure(e, QStringLiteral("Error In CreateKeys")); });
}

bool cDataManager::AddCoreRecords() {
    // A row is added only where its key is missing: a rate or a name the user changed stays,
    // and a row the user deleted comes back.
    bool ok = true;
    try {
        lw::ado::Connection& connection = *m_catalogConnection;
        // All rows share one transaction. Row failures are caught inside the loop, so rows that
        // succeed are still committed; an exception outside them leaves commit unreached, and the
        // Transaction destructor rolls everything back.
        Transaction all(connection);
        QSet<QString> failedTables;
        for (const schema::CoreRow& row : schema::coreRows()) {
            QStringList marks;
            for (qsizetype i = 0; i < row.columns.size(); ++i)
                marks << QStringLiteral("?");
            const QString table = QLatin1String(row.table);
            // For ListingCategories this reads INSERT INTO [ListingCategories] ([LisC_Index],
            // [LisC_Name]) SELECT ?, ? WHERE NOT EXISTS (SELECT 1 FROM [ListingCategories] WHERE
            // [LisC_Index] = ?), bound to 0, DEFAULT and 0 again.
            const QString sql = QStringLiteral("INSERT INTO [%1] ([%2]) SELECT %3 WHERE NOT EXISTS "
                                               "(SELECT 1 FROM [%1] WHERE [%4] = ?)")
                                    .arg(table, row.columns.join(QStringLiteral("], [")),
                                         marks.join(QStringLiteral(", ")), row.columns.first());
            try {
                // The key value is appended after the row's own values to fill the last
                // placeholder.
                connection.Execute(sql, QVariantList(row.values) << row.values.first());
            } catch (const std::exception& e) {
                // One message for a table however many of its rows fail.
                if (!failedTables.contains(table))
                    reportProcedureFailure(e, "AddCoreRecords");
                failedTables.insert(table);
                // Every failing row turns the result false, even when its table was already
                // reported.
                ok = false;
            }
        }
        all.commit();
    } catch (const std::exception& e) {
        reportProcedureFailure(e, "AddCoreRecords");
        return false;
    }
    return ok;
}

} // namespace LWDataManager
