#include "LWParseEngine/cUpdateBaskets.h"

#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/cComponentContext.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"

#include <QHash>
#include <cmath>

namespace LWParseEngine {
namespace {

// Money compares as the database's fixed-point currency does (four decimals), so a sum of
// maximum bids that makes the limit exactly is not missed by a floating-point remainder.
qint64 fixed(double value) { return std::llround(value * 10000.0); }

const QString kSent = QStringLiteral("SUCCESSFULLY SENT");

// The sum of a column over the basket's successfully sent snipes; null when it has none.
QVariant successfulSum(lw::ado::Connection& connection, const char* column, const QVariant& basket) {
    const auto rs = connection.Execute(
        QStringLiteral("SELECT Sum(%1) FROM Snipes WHERE Sni_Basket = ? AND Sni_Status = 'SUCCESSFULLY SENT'")
            .arg(QLatin1String(column)),
        {basket}, nullptr, lw::ado::adCmdText);
    return rs->Eof() ? QVariant() : rs->Collect(0);
}

// Successes whose rows still read "WATCHING", by basket: their outcome waits to be saved, or
// the database refused it for good. A database held by another program, or one that refuses a
// row, must not let a basket buy more than its limits.
struct Waiting {
    qint64 items = 0;
    double value = 0;
};
QHash<qint64, Waiting> waitingSuccesses(const LWTypeLibrary::ConnectionPtr& connection) {
    QHash<qint64, Waiting> byBasket;
    for (const SendingMarks::Outcome& o : SendingMarks::Unwritten(connection)) {
        if (o.status != kSent)
            continue;
        const auto rs = connection->Execute(
            QStringLiteral("SELECT Sni_Basket, Sni_Quantity, Sni_MaximumBid FROM Snipes WHERE Sni_Auction = ? AND "
                           "Sni_Bidder = ? AND Sni_Status = 'WATCHING'"),
            {o.auction, o.bidder}, nullptr, lw::ado::adCmdText);
        if (rs->Eof())
            continue;
        Waiting& w = byBasket[rs->Collect(0).toLongLong()];
        w.items += rs->Collect(1).toLongLong();
        w.value += rs->Collect(2).toDouble();
    }
    return byBasket;
}

// The saved sum and the waiting one together; null when neither has a success.
QVariant withWaiting(const QVariant& saved, const Waiting* waiting, bool items) {
    if (!waiting)
        return saved;
    const double more = items ? double(waiting->items) : waiting->value;
    return saved.isNull() ? QVariant(more) : QVariant(saved.toDouble() + more);
}

// Cancels the basket's waiting snipes; true when any was cancelled. A snipe whose bid is on
// its way or whose outcome waits is left to that outcome. When the database cannot take the
// cancellation now, each waits like an outcome, which keeps the snipe from being sent.
bool cancelWaiting(const LWTypeLibrary::ConnectionPtr& connection, const QVariant& basket, const QString& reason) {
    QList<std::pair<QString, QString>> cancel;
    QString sql = QStringLiteral("UPDATE Snipes SET Sni_Status = 'CANCELLED', Sni_SystemComments = ? "
                                 "WHERE Sni_Status = 'WATCHING' AND Sni_Basket = ?");
    QVariantList params{reason, basket};
    try {
        const auto rs = connection->Execute(
            QStringLiteral(
                "SELECT Sni_Auction, Sni_Bidder FROM Snipes WHERE Sni_Status = 'WATCHING' AND Sni_Basket = ?"),
            {basket}, nullptr, lw::ado::adCmdText);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString auction = rs->Collect(0).toString();
            const QString bidder = rs->Collect(1).toString();
            if (!SendingMarks::IsMarked(connection, auction, bidder)) {
                cancel.append({auction, bidder});
                continue;
            }
            sql += QStringLiteral(" AND NOT (Sni_Auction = ? AND Sni_Bidder = ?)");
            params << auction << bidder;
        }
        if (cancel.isEmpty())
            return false;
        long affected = 0;
        connection->Execute(sql, params, &affected, lw::ado::adCmdText);
        return affected > 0;
    } catch (const lw::Error& e) {
        if (lw::ado::mayPass(e))
            for (const auto& [auction, bidder] : cancel)
                SendingMarks::KeepOutcome(connection,
                                          {auction, bidder, QStringLiteral("CANCELLED"), QDateTime(), reason});
        return false; // otherwise the next run tries again
    }
}

// Whether the basket's successes, saved and waiting, reach one of its limits; each limit
// reached cancels its snipes still watching (`cancelled` tells whether any row changed).
bool limitReached(const LWTypeLibrary::ConnectionPtr& connection, const QVariant& basket, qint64 maxItems,
                  double maxExpense, const Waiting* more, bool* cancelled) {
    bool reached = false;
    const QVariant items = withWaiting(successfulSum(*connection, "Sni_Quantity", basket), more, true);
    if (!items.isNull() && items.toLongLong() >= maxItems) {
        reached = true;
        *cancelled |=
            cancelWaiting(connection, basket, QStringLiteral("Maximum number of allowed Snipes has been reached."));
    }
    const QVariant value = withWaiting(successfulSum(*connection, "Sni_MaximumBid", basket), more, false);
    if (!value.isNull() && fixed(value.toDouble()) >= fixed(maxExpense)) {
        reached = true;
        *cancelled |=
            cancelWaiting(connection, basket, QStringLiteral("Maximum value of Successful Snipes has been reached."));
    }
    return reached;
}

const Waiting* inBasket(const QHash<qint64, Waiting>& waiting, const QVariant& basket) {
    const auto found = waiting.constFind(basket.toLongLong());
    return found == waiting.cend() ? nullptr : &*found;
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
    const QHash<qint64, Waiting> waiting = waitingSuccesses(connection);
    bool cancelled = false;
    for (; !baskets->Eof(); baskets->MoveNext()) {
        const QVariant basket = baskets->Collect(0);
        limitReached(connection, basket, baskets->Collect(1).toLongLong(), baskets->Collect(2).toDouble(),
                     inBasket(waiting, basket), &cancelled);
    }
    if (cancelled)
        m_context->RequestProcess(QStringLiteral("REFRESHSNIPES"));
}

bool cUpdateBaskets::CancelIfLimitReached(const LWTypeLibrary::cComponentContext& context, const QString& auction,
                                          const QString& bidder) {
    const auto connection = context.Connection();
    if (!connection)
        return false;
    const auto rs = connection->Execute(
        QStringLiteral("SELECT Baskets.Bas_Index, Baskets.Bas_MaxItems, Baskets.Bas_MaxExpense FROM Snipes INNER JOIN "
                       "Baskets ON Baskets.Bas_Index = Snipes.Sni_Basket WHERE Snipes.Sni_Auction = ? AND "
                       "Snipes.Sni_Bidder = ?"),
        {auction, bidder}, nullptr, lw::ado::adCmdText);
    if (rs->Eof())
        return false;
    const QVariant basket = rs->Collect(0);
    bool cancelled = false;
    const bool reached = limitReached(connection, basket, rs->Collect(1).toLongLong(), rs->Collect(2).toDouble(),
                                      inBasket(waitingSuccesses(connection), basket), &cancelled);
    if (cancelled)
        context.RequestProcess(QStringLiteral("REFRESHSNIPES"));
    return reached;
}

} // namespace LWParseEngine
