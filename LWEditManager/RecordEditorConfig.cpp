/*
 * Supplies the Record Editor settings page with its choices and stores what it shows. AccountNames
 * and CategoriesFlagged read the lists offered. Save keeps each default as a setting, and keeps
 * the default bidder, watch category and snipe time also as Jet defaults of Snipes or
 * WatchAuctions columns. Save checks the seconds before anything is written, then runs up to five
 * separately guarded steps. Where a step sets a column default it does so before its setting, so a
 * failed default stores no setting.
 */
#include "LWEditManager/RecordEditorConfig.h"

#include "LWEditManager/Settings.h"
#include "LWEditManager/ValueRules.h"
#include "platform/Error.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TypeMap.h"

#include <functional>

namespace LWEditManager::RecordEditorConfig {

QStringList AccountNames(const LWTypeLibrary::ConnectionPtr& connection) {
    QStringList names;
    auto rs = connection->Execute(QStringLiteral("SELECT Usr_UserName FROM Users"));
    // A Null name is listed as an empty text.
    for (; !rs->Eof(); rs->MoveNext())
        names << rs->Collect(0).toString();
    return names;
}

std::vector<Category> CategoriesFlagged(const LWTypeLibrary::ConnectionPtr& connection, const QString& flagColumn) {
    static const QStringList flags{QStringLiteral("Cat_WatchCategory"), QStringLiteral("Cat_BidderCategory"),
                                   QStringLiteral("Cat_SellerCategory")};
    // The flag name is written into the query text, so only the three known columns are let
    // through.
    if (!flags.contains(flagColumn))
        throw lw::Error(5, QStringLiteral("No category flag %1.").arg(flagColumn), QStringLiteral("LWEditManager"));
    std::vector<Category> categories;
    // The <> 0 test leaves out rows whose flag is Null and keeps any nonzero value.
    auto rs =
        connection->Execute(QStringLiteral("SELECT Cat_Name, Cat_Index FROM Categories WHERE %1 <> 0").arg(flagColumn));
    for (; !rs->Eof(); rs->MoveNext())
        categories.push_back({rs->Collect(0).toString(), static_cast<long>(rs->Collect(1).toLongLong())});
    return categories;
}

SnipeSecs ReadSnipeSecs(const QString& text) {
    // As the snipe editor takes its Snipe Seconds: the whole text, a whole number, nothing
    // rounded unseen ("12,50" is no 13, "30'000" no 30).
    const TypedWhole secs = ReadTypedWhole(QStringLiteral("Default Snipe Time"), lw::ado::adInteger, text,
                                           SnipeLowest(QStringLiteral("Sni_SnipeTime")));
    // A refused text answers 0 seconds with the refusal. An accepted one answers an empty refusal,
    // which Save tests.
    if (!secs.value)
        return {0, secs.refusal};
    return {*secs.value, {}};
}

namespace {

// Jet's form of a text default: between double quotes, inner double quotes doubled.
QString jetText(const QString& text) {
    QString quoted = text;
    // For example, a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Gives the column the default unless it already has it.
void setDefault(lw::ado::Connection& connection, const QString& table, const QString& column,
                const QString& jetDefault) {
    lw::ado::Catalog catalog(connection);
    const lw::ado::Table t = catalog.table(table);
    const lw::ado::Column* c = t.column(column);
    // Compares the stored default text with the new one exactly. A column the table does not list
    // still gets setColumnDefault called.
    if (c && c->defaultValue == jetDefault)
        return;
    catalog.setColumnDefault(table, column, jetDefault);
}

} // namespace

QStringList Save(const LWTypeLibrary::ConnectionPtr& connection, const Values& values) {
    const SnipeSecs secs = ReadSnipeSecs(values.snipeSecs);
    // The refusal is the only message, and nothing has been written.
    if (!secs.refusal.isEmpty())
        return {secs.refusal + QStringLiteral("  The Record Editor settings were not saved.")};

    QStringList failures;
    // A step's failure is reported and stops only that step.
    auto step = [&](const QString& what, const std::function<void()>& work) {
        try {
            work();
        } catch (const lw::Error& e) {
            failures << QStringLiteral("%1 could not be saved: %2").arg(what, e.description());
        }
    };
    auto column = [&](const QString& table, const QString& name, const QString& jetDefault) {
        // Raised inside the step, so a missing connection fails each column step alone while the
        // settings-only category steps still run.
        if (!connection)
            throw lw::Error(3709, QStringLiteral("There is no database connection."), QStringLiteral("LWEditManager"));
        setDefault(*connection, table, name, jetDefault);
    };

    step(QStringLiteral("The default bid sniper"), [&] {
        // NO DEFAULT gives an empty default text, while the setting keeps the words NO DEFAULT.
        column(QStringLiteral("Snipes"), QStringLiteral("Sni_Bidder"),
               values.bidder == NoDefault ? QString() : jetText(values.bidder));
        Settings::DefaultBidder.Set(values.bidder);
    });
    if (values.watchCategory)
        step(QStringLiteral("The default watch auction category"), [&] {
            // The column default is the bare category index, and the setting keeps the category's
            // name.
            column(QStringLiteral("WatchAuctions"), QStringLiteral("WAuc_Category"),
                   QString::number(values.watchCategory->index));
            Settings::DefaultWatchCategory.Set(values.watchCategory->name);
        });
    if (values.bidderCategory)
        step(QStringLiteral("The default bidder auction category"), [&] {
            Settings::DefaultBidCat.Set(QString::number(values.bidderCategory->index));
            Settings::DefaultBidderCategory.Set(values.bidderCategory->name);
        });
    if (values.sellerCategory)
        step(QStringLiteral("The default seller auction category"), [&] {
            Settings::DefaultSellCat.Set(QString::number(values.sellerCategory->index));
            Settings::DefaultSellerCategory.Set(values.sellerCategory->name);
        });
    step(QStringLiteral("The default snipe time"), [&] {
        // The seconds checked at the start, written as a number.
        column(QStringLiteral("Snipes"), QStringLiteral("Sni_SnipeTime"), QString::number(secs.seconds));
        Settings::DefaultSnipeSecs.Set(QString::number(secs.seconds));
    });
    return failures;
}

} // namespace LWEditManager::RecordEditorConfig
