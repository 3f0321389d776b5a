/*
 * Loads, saves and deletes single rows of Categories and Baskets through parameterised SQL on the
 * main connection, and reads and writes the text of a basket's money limit. Save chooses UPDATE or
 * INSERT by whether a row with the object's Index exists, then announces the table through
 * NotifyRecordsStored. Load fills an object's fields only after its row has been found, so a
 * failed Load leaves the object as it was. Delete refuses index 0 before any query runs.
 */
#include "LWViewManager/CategoryBasket.h"
#include "LWTypeLibrary/RecordNotices.h"
#include "LWTypeLibrary/TypedNumber.h"

#include "LWViewManager/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"

#include <cmath>

namespace LWViewManager {
namespace {

const QString kSource = QStringLiteral("LWViewManager");

// Throws kNoCurrentRecord on an empty result, so callers read column values only from a row that
// exists.
lw::ado::RecordsetPtr readRow(const QString& sql, const QVariant& index) {
    auto rs = mMain::RequireConnection()->Execute(sql, {index}, nullptr, lw::ado::adCmdText);
    if (rs->Eof())
        throw lw::Error(lw::ado::err::kNoCurrentRecord,
                        QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), kSource);
    return rs;
}

bool rowExists(const QString& table, const QString& column, qlonglong index) {
    // A negative index (-1, a row not stored yet) answers without a query, so Save of a new object
    // always inserts.
    if (index < 0)
        return false;
    return !mMain::RequireConnection()
                ->Execute(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, column), {index}, nullptr,
                          lw::ado::adCmdText)
                ->Eof();
}

// Table and column names are put into the SQL text; the index is bound as a parameter.
void deleteRow(const QString& table, const QString& column, qlonglong index) {
    long affected = 0;
    mMain::RequireConnection()->Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, column), {index},
                                        &affected, lw::ado::adCmdText);
    // Zero affected rows, for a row another user already deleted or an unsaved object with Index
    // -1, raises kRowNotFound rather than passing silently.
    if (affected == 0)
        throw lw::Error(lw::ado::err::kRowNotFound, QStringLiteral("The record no longer exists."), kSource);
}

} // namespace

void cCategory::Load(qint16 index) {
    const auto rs = readRow(QStringLiteral("SELECT Cat_Name, Cat_SellerCategory, Cat_BidderCategory, "
                                           "Cat_WatchCategory FROM Categories WHERE Cat_Index = ?"),
                            static_cast<int>(index));
    Index = index;
    Name = rs->Collect(0).toString();
    SellerCategory = rs->Collect(1).toBool();
    BidderCategory = rs->Collect(2).toBool();
    WatchCategory = rs->Collect(3).toBool();
}

void cCategory::Save() {
    const QVariantList values{Name, SellerCategory, BidderCategory, WatchCategory};
    const auto connection = mMain::RequireConnection();
    if (rowExists(QStringLiteral("Categories"), QStringLiteral("Cat_Index"), Index))
        connection->Execute(QStringLiteral("UPDATE Categories SET Cat_Name = ?, Cat_SellerCategory = ?, "
                                           "Cat_BidderCategory = ?, Cat_WatchCategory = ? WHERE Cat_Index = ?"),
                            values + QVariantList{static_cast<int>(Index)}, nullptr, lw::ado::adCmdText);
    else
        connection->Execute(QStringLiteral("INSERT INTO Categories (Cat_Name, Cat_SellerCategory, "
                                           "Cat_BidderCategory, Cat_WatchCategory) VALUES (?, ?, ?, ?)"),
                            values, nullptr, lw::ado::adCmdText);
    // Called after either branch, so listeners hear of inserts and updates alike.
    LWTypeLibrary::NotifyRecordsStored(QStringLiteral("Categories"));
}

void cCategory::Delete() {
    if (Index == 0)
        throw lw::Error(121,
                        QStringLiteral("The default category is required in the database and should not be deleted."),
                        kSource);
    deleteRow(QStringLiteral("Categories"), QStringLiteral("Cat_Index"), Index);
}

void cBasket::Load(long index) {
    const auto rs =
        readRow(QStringLiteral("SELECT Bas_Name, Bas_MaxItems, Bas_MaxExpense FROM Baskets WHERE Bas_Index = ?"),
                static_cast<qlonglong>(index));
    Index = index;
    Name = rs->Collect(0).toString();
    // The stored value is read as a 64-bit whole number, then narrowed to long.
    MaxItems = static_cast<long>(rs->Collect(1).toLongLong());
    MaxExpense = rs->Collect(2).toDouble();
}

void cBasket::Save() {
    const QVariantList values{Name, static_cast<qlonglong>(MaxItems), MaxExpense};
    const auto connection = mMain::RequireConnection();
    if (rowExists(QStringLiteral("Baskets"), QStringLiteral("Bas_Index"), Index))
        connection->Execute(
            QStringLiteral("UPDATE Baskets SET Bas_Name = ?, Bas_MaxItems = ?, Bas_MaxExpense = ? WHERE Bas_Index = ?"),
            values + QVariantList{static_cast<qlonglong>(Index)}, nullptr, lw::ado::adCmdText);
    else
        connection->Execute(
            QStringLiteral("INSERT INTO Baskets (Bas_Name, Bas_MaxItems, Bas_MaxExpense) VALUES (?, ?, ?)"), values,
            nullptr, lw::ado::adCmdText);
    LWTypeLibrary::NotifyRecordsStored(QStringLiteral("Baskets"));
}

void cBasket::Delete() {
    if (Index == 0)
        throw lw::Error(
            121, QStringLiteral("The default basket is required in the database and should not be deleted."), kSource);
    deleteRow(QStringLiteral("Baskets"), QStringLiteral("Bas_Index"), Index);
}

std::optional<double> ParseBasketAmount(const QString& text, const QLocale& desktop) {
    // Screened before parsing: letters, which would let an exponent such as "1e3" through, ASCII
    // plus and minus, and U+2212 minus are refused outright. "−5" and "+5" give no amount, while
    // "12,50" goes on to the desktop's reader.
    for (const QChar c : text)
        if (c.isLetter() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QChar(0x2212))
            return std::nullopt;
    const std::optional<double> value = LWTypeLibrary::ReadTypedNumber(text, desktop).amount;
    // The database keeps money to four decimals in a 64-bit fixed point.
    if (!value || !std::isfinite(*value) || *value > 922337203685477.0)
        return std::nullopt;
    return value;
}

QString FormatBasketAmount(double value, const QLocale& desktop) { return LWTypeLibrary::TakenText(value, desktop); }

} // namespace LWViewManager
