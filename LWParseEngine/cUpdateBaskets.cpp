#include "LWParseEngine/cUpdateBaskets.h"

#include "LWParseEngine/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <cmath>

namespace LWParseEngine {
namespace {

// Money compares as the database's fixed-point currency does (four decimals), so a sum of
// maximum bids that makes the limit exactly is not missed by a floating-point remainder.
qint64 fixed(double value) { return std::llround(value * 10000.0); }

// The sum of a column over the basket's successfully sent snipes; null when it has none.
QVariant successfulSum(lw::ado::Connection& connection, const char* column, const QVariant& basket) {
    const auto rs = connection.Execute(
        QStringLiteral("SELECT Sum(%1) FROM Snipes WHERE Sni_Basket = ? AND Sni_Status = 'SUCCESSFULLY SENT'")
            .arg(QLatin1String(column)),
        {basket}, nullptr, lw::ado::adCmdText);
    return rs->Eof() ? QVariant() : rs->Collect(0);
}

// Cancels the basket's waiting snipes; true when any was cancelled.
bool cancelWaiting(lw::ado::Connection& connection, const QVariant& basket, const QString& reason) {
    try {
        long affected = 0;
        connection.Execute(QStringLiteral("UPDATE Snipes SET Sni_Status = 'CANCELLED', Sni_SystemComments = ? "
                                          "WHERE Sni_Status = 'WATCHING' AND Sni_Basket = ?"),
                           {reason, basket}, &affected, lw::ado::adCmdText);
        return affected > 0;
    } catch (const lw::Error&) {
        return false; // locked rows: the next run tries again
    }
}

} // namespace

cUpdateBaskets::cUpdateBaskets() : cUpdateBaskets(mMain::Context()) {}

cUpdateBaskets::cUpdateBaskets(const LWTypeLibrary::cComponentContext& context) : m_context(&context) {}

void cUpdateBaskets::Execute() {
    try {
        cancelOverLimit();
    } catch (...) {
        m_context->CompleteProcess(Key());
        throw;
    }
    m_context->CompleteProcess(Key());
}

void cUpdateBaskets::cancelOverLimit() {
    const auto connection = m_context->Connection();
    if (!connection)
        throw lw::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."), Name());
    const auto baskets = connection->Execute(
        QStringLiteral("SELECT Bas_Index, Bas_MaxItems, Bas_MaxExpense FROM Baskets"), {}, nullptr, lw::ado::adCmdText);
    bool cancelled = false;
    for (; !baskets->Eof(); baskets->MoveNext()) {
        const QVariant basket = baskets->Collect(0);
        const QVariant items = successfulSum(*connection, "Sni_Quantity", basket);
        if (!items.isNull() && items.toLongLong() >= baskets->Collect(1).toLongLong())
            cancelled |= cancelWaiting(*connection, basket,
                                       QStringLiteral("Maximum number of allowed Snipes has been reached."));
        const QVariant value = successfulSum(*connection, "Sni_MaximumBid", basket);
        if (!value.isNull() && fixed(value.toDouble()) >= fixed(baskets->Collect(2).toDouble()))
            cancelled |= cancelWaiting(*connection, basket,
                                       QStringLiteral("Maximum value of Successful Snipes has been reached."));
    }
    if (cancelled)
        m_context->RequestProcess(QStringLiteral("REFRESHSNIPES"));
}

} // namespace LWParseEngine
