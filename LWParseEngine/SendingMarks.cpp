#include "LWParseEngine/SendingMarks.h"

#include "LWTypeLibrary/cComponentContext.h"
#include "platform/Error.h"
#include "platform/Notices.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TypeMap.h"

#include <QFileInfo>
#include <QHash>
#include <QUuid>

namespace LWParseEngine::SendingMarks {
namespace {

const QString kSource = QStringLiteral("LWParseEngine.SendingMarks");

// A row without a status is a mark (a bid in flight, or interrupted when its run ended);
// a row with one is an outcome waiting for the snipe's row.
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS Bids (Auction TEXT NOT NULL COLLATE NOCASE, Bidder TEXT NOT NULL COLLATE NOCASE, "
    "Run TEXT NOT NULL, MarkedAt TEXT, Seq INTEGER, Status TEXT, Submitted TEXT, Comment TEXT, "
    "PRIMARY KEY (Auction, Bidder))");

const QString kWriteRow =
    QStringLiteral("UPDATE Snipes SET Sni_Status = ?, Sni_DateSubmitted = ?, Sni_SystemComments = ? "
                   "WHERE Sni_Auction = ? AND Sni_Bidder = ? AND Sni_Status = 'WATCHING'");

bool s_waiting = false;

// This run of the program: its marks are bids in flight, any other run's are interrupted.
const QString& thisRun() {
    static const QString run = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return run;
}

lw::ado::Connection& mainOf(const LWTypeLibrary::ConnectionPtr& connection) {
    if (!connection || connection->State() != lw::ado::adStateOpen)
        throw lw::Error(91, QStringLiteral("No database connection to mark the bid beside."), kSource);
    return *connection;
}

// The marks' own database, kept open for the run (one per database file). It is synced at
// every commit: a mark must survive a crash of the machine, not only of the program.
lw::ado::Connection& marksOf(const LWTypeLibrary::ConnectionPtr& connection) {
    static QHash<QString, lw::ado::ConnectionPtr> open;
    const QString path = FileFor(mainOf(connection).DataSource());
    lw::ado::ConnectionPtr& marks = open[path];
    if (!marks || marks->State() != lw::ado::adStateOpen || !QFileInfo::exists(path)) {
        auto fresh = lw::ado::Connection::create();
        if (QFileInfo::exists(path))
            fresh->Open(path);
        else
            fresh->Create(path);
        fresh->Execute(QStringLiteral("PRAGMA synchronous=FULL"), {}, nullptr, lw::ado::adCmdText);
        fresh->Execute(kCreate, {}, nullptr, lw::ado::adCmdText);
        marks = fresh;
    }
    return *marks;
}

void run(lw::ado::Connection& c, const QString& sql, const QVariantList& params, long* changed = nullptr) {
    c.Execute(sql, params, changed, lw::ado::adCmdText);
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

// The outcome goes in after every one kept before it.
void keep(lw::ado::Connection& marks, const Outcome& o) {
    run(marks,
        QStringLiteral("INSERT INTO Bids (Auction, Bidder, Run, Seq, Status, Submitted, Comment) VALUES "
                       "(?, ?, ?, (SELECT IFNULL(MAX(Seq), 0) + 1 FROM Bids), ?, ?, ?) "
                       "ON CONFLICT (Auction, Bidder) DO UPDATE SET Seq = excluded.Seq, Status = excluded.Status, "
                       "Submitted = excluded.Submitted, Comment = excluded.Comment"),
        {o.auction, o.bidder, thisRun(), o.status, lw::ado::dateText(o.submitted), o.comment});
}

// Earlier versions kept the marks in a table of the database itself: the marks a run that
// ended left there move beside it, and the table goes (once the database takes a write).
void takeOverMarksInDatabase(lw::ado::Connection& db, lw::ado::Connection& marks) {
    const QString legacy = QStringLiteral("LW_SendingBids");
    if (!db.objectExists(legacy, QStringLiteral("table")))
        return;
    for (auto rs = db.Execute(QStringLiteral("SELECT Auction, Bidder, Run, MarkedAt FROM ") + legacy, {}, nullptr,
                              lw::ado::adCmdText);
         !rs->Eof(); rs->MoveNext())
        run(marks, QStringLiteral("INSERT OR IGNORE INTO Bids (Auction, Bidder, Run, MarkedAt) VALUES (?, ?, ?, ?)"),
            {rs->Collect(0), rs->Collect(1), rs->Collect(2), rs->Collect(3)});
    try {
        run(db, QStringLiteral("DROP TABLE ") + legacy, {});
        db.invalidateSchemaCache();
    } catch (const lw::Error&) {
        // Busy: the marks are safe beside it; the table goes at a later opening.
    }
}

} // namespace

QString FileFor(const QString& databasePath) { return databasePath + QStringLiteral(".sending"); }

QString InterruptedComment() {
    return QStringLiteral("The program ended while this bid was sent; its outcome is unknown. Check the auction.");
}

QString InterruptedNotice(int count) {
    return QStringLiteral("%1 snipe(s) were being sent when Lotwise last ended; their outcome is unknown. Check those "
                          "auctions on the site.")
        .arg(count);
}

QString WaitingText(const QString& auction, const QString& reason) {
    return QStringLiteral("The outcome of snipe %1 is waiting to be saved: %2").arg(auction, reason);
}

QString SavedText(const QString& auction) { return QStringLiteral("The outcome of snipe %1 is saved.").arg(auction); }

void Mark(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder,
          const QDateTime& siteTime) {
    lw::ado::Connection& marks = marksOf(connection);
    try {
        run(marks, QStringLiteral("INSERT INTO Bids (Auction, Bidder, Run, MarkedAt) VALUES (?, ?, ?, ?)"),
            {auction, bidder, thisRun(), lw::ado::dateText(siteTime)});
    } catch (const lw::Error& e) {
        if (IsMarked(connection, auction, bidder))
            throw lw::Error(e.number(), QStringLiteral("A bid of %1 by %2 is being sent already.").arg(auction, bidder),
                            kSource);
        throw;
    }
}

bool IsMarked(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder) {
    const auto rs = marksOf(connection)
                        .Execute(QStringLiteral("SELECT 1 FROM Bids WHERE Auction = ? AND Bidder = ?"),
                                 {auction, bidder}, nullptr, lw::ado::adCmdText);
    return !rs->Eof();
}

bool KeepOutcome(const LWTypeLibrary::ConnectionPtr& connection, const Outcome& outcome) {
    keep(marksOf(connection), outcome);
    WriteWaiting(connection);
    return !IsMarked(connection, outcome.auction, outcome.bidder);
}

QList<Outcome> WriteWaiting(const LWTypeLibrary::ConnectionPtr& connection) {
    lw::ado::Connection& marks = marksOf(connection);
    lw::ado::Connection& db = mainOf(connection);
    QList<Outcome> waiting;
    {
        const auto rs = marks.Execute(QStringLiteral("SELECT Auction, Bidder, Status, Submitted, Comment FROM Bids "
                                                     "WHERE Status IS NOT NULL ORDER BY Seq"),
                                      {}, nullptr, lw::ado::adCmdText);
        for (; !rs->Eof(); rs->MoveNext())
            waiting.append(Outcome(rs->Collect(0).toString(), rs->Collect(1).toString(), rs->Collect(2).toString(),
                                   lw::ado::parseDateText(rs->Collect(3).toString()), rs->Collect(4).toString()));
    }
    QList<Outcome> written;
    s_waiting = false;
    for (Outcome& o : waiting) {
        long changed = 0;
        try {
            run(db, kWriteRow, {o.status, lw::ado::dateText(o.submitted), o.comment.left(99), o.auction, o.bidder},
                &changed);
        } catch (const lw::Error& e) {
            // It and the rest wait (tried again at the next tick), none written out of turn.
            s_waiting = true;
            if (!lw::ado::isBusy(e))
                throw;
            break;
        }
        // Written: a crash from here on leaves an outcome that only a watching row takes,
        // and the row no longer watches.
        run(marks, QStringLiteral("DELETE FROM Bids WHERE Auction = ? AND Bidder = ? AND Status IS NOT NULL"),
            {o.auction, o.bidder});
        o.written = changed > 0;
        written.append(o);
    }
    return written;
}

bool AnyWaiting() { return s_waiting; }

void WriteWaiting(const LWTypeLibrary::cComponentContext& context) {
    const auto connection = context.Connection();
    if (!connection)
        return;
    QList<Outcome> written;
    try {
        written = WriteWaiting(connection);
    } catch (const lw::Error& e) {
        context.Status(QStringLiteral("Waiting snipe outcomes could not be saved: ") + e.description());
        return;
    }
    int interrupted = 0;
    for (const Outcome& o : written) {
        context.Status(SavedText(o.auction));
        context.RequestProcess(QStringLiteral("REFRESHSNIPES"));
        if (o.written && o.status == QLatin1String("SUCCESSFULLY SENT"))
            context.RequestProcess(QStringLiteral("SNIPEBASKETUPDATE"));
        interrupted += o.written && o.comment == InterruptedComment();
    }
    // Resolved at the connection but kept waiting by a busy database: the start could not
    // tell of them.
    if (interrupted)
        lw::postNotice(InterruptedNotice(interrupted));
}

int ResolveInterrupted(const LWTypeLibrary::ConnectionPtr& connection) {
    lw::ado::Connection& marks = marksOf(connection);
    takeOverMarksInDatabase(mainOf(connection), marks);
    {
        Transaction transaction(marks);
        run(marks,
            QStringLiteral("UPDATE Bids SET Status = 'ERROR SENDING', Comment = ?, Submitted = MarkedAt, "
                           "Seq = (SELECT IFNULL(MAX(Seq), 0) FROM Bids) + rowid "
                           "WHERE Status IS NULL AND Run <> ?"),
            {InterruptedComment(), thisRun()});
        transaction.commit();
    }
    int interrupted = 0;
    for (const Outcome& o : WriteWaiting(connection))
        interrupted += o.written && o.comment == InterruptedComment();
    return interrupted;
}

} // namespace LWParseEngine::SendingMarks
