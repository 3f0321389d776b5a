#include "LWParseEngine/SendingMarks.h"

#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QUuid>

namespace LWParseEngine::SendingMarks {
namespace {

const QString kSource = QStringLiteral("LWParseEngine.SendingMarks");

// This run of the program: its marks are bids in flight, any other run's are interrupted.
const QString& thisRun() {
    static const QString run = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return run;
}

QString table() { return QLatin1String(Table); }

void ensureTable(lw::ado::Connection& connection) {
    if (connection.objectExists(table(), QStringLiteral("table")))
        return;
    connection.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Auction TEXT NOT NULL COLLATE NOCASE, "
                                      "Bidder TEXT NOT NULL COLLATE NOCASE, Run TEXT NOT NULL, MarkedAt TEXT, "
                                      "PRIMARY KEY (Auction, Bidder))")
                           .arg(table()),
                       {}, nullptr, lw::ado::adCmdText);
    connection.invalidateSchemaCache();
}

lw::ado::Connection& open(const LWTypeLibrary::ConnectionPtr& connection) {
    if (!connection || connection->State() != lw::ado::adStateOpen)
        throw lw::Error(91, QStringLiteral("No database connection to mark the bid in."), kSource);
    return *connection;
}

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(lw::ado::Connection& c) : m_c(c) { m_c.BeginTrans(); }
    ~Transaction() {
        if (!m_done) {
            try {
                m_c.RollbackTrans();
            } catch (...) {
            }
        }
    }
    void commit() {
        m_c.CommitTrans();
        m_done = true;
    }

private:
    lw::ado::Connection& m_c;
    bool m_done = false;
};

} // namespace

QString InterruptedComment() {
    return QStringLiteral("The program ended while this bid was sent; its outcome is unknown. Check the auction.");
}

void Mark(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder,
          const QDateTime& siteTime) {
    lw::ado::Connection& c = open(connection);
    ensureTable(c);
    try {
        c.Execute(QStringLiteral("INSERT INTO %1 (Auction, Bidder, Run, MarkedAt) VALUES (?, ?, ?, ?)").arg(table()),
                  {auction, bidder, thisRun(), siteTime}, nullptr, lw::ado::adCmdText);
    } catch (const lw::Error& e) {
        if (IsMarked(connection, auction, bidder))
            throw lw::Error(e.number(), QStringLiteral("A bid of %1 by %2 is being sent already.").arg(auction, bidder),
                            kSource);
        throw;
    }
}

void WriteOutcome(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder,
                  const QString& sql, const QVariantList& params) {
    lw::ado::Connection& c = open(connection);
    ensureTable(c);
    Transaction transaction(c);
    c.Execute(sql, params, nullptr, lw::ado::adCmdText);
    c.Execute(QStringLiteral("DELETE FROM %1 WHERE Auction = ? AND Bidder = ?").arg(table()), {auction, bidder},
              nullptr, lw::ado::adCmdText);
    transaction.commit();
}

bool IsMarked(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder) {
    lw::ado::Connection& c = open(connection);
    if (!c.objectExists(table(), QStringLiteral("table")))
        return false;
    const auto rs = c.Execute(QStringLiteral("SELECT 1 FROM %1 WHERE Auction = ? AND Bidder = ?").arg(table()),
                              {auction, bidder}, nullptr, lw::ado::adCmdText);
    return !rs->Eof();
}

int ResolveInterrupted(const LWTypeLibrary::ConnectionPtr& connection) {
    lw::ado::Connection& c = open(connection);
    if (!c.objectExists(table(), QStringLiteral("table")))
        return 0;
    Transaction transaction(c);
    long changed = 0;
    c.Execute(QStringLiteral("UPDATE Snipes SET Sni_Status = 'ERROR SENDING', Sni_SystemComments = ?, "
                             "Sni_DateSubmitted = (SELECT m.MarkedAt FROM %1 m WHERE m.Auction = Snipes.Sni_Auction "
                             "AND m.Bidder = Snipes.Sni_Bidder) "
                             "WHERE Sni_Status = 'WATCHING' AND EXISTS (SELECT 1 FROM %1 m WHERE m.Auction = "
                             "Snipes.Sni_Auction AND m.Bidder = Snipes.Sni_Bidder AND m.Run <> ?)")
                  .arg(table()),
              {InterruptedComment(), thisRun()}, &changed, lw::ado::adCmdText);
    c.Execute(QStringLiteral("DELETE FROM %1 WHERE Run <> ?").arg(table()), {thisRun()}, nullptr, lw::ado::adCmdText);
    transaction.commit();
    return static_cast<int>(changed);
}

} // namespace LWParseEngine::SendingMarks
