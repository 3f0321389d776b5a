#include "LWParseEngine/SendingMarksStore.h"

#include "LWParseEngine/SendingMarksFolder.h"

#include "LWDataManager/Transaction.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Notices.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Statement.h"
#include "platform/ado/TypeMap.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace LWParseEngine::SendingMarks::detail {
namespace {

// A row without a status is a mark (a bid in flight, or interrupted when its run ended);
// a row with one is an outcome waiting for the snipe's row.
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS Bids (Auction TEXT NOT NULL COLLATE NOCASE, Bidder TEXT NOT NULL COLLATE NOCASE, "
    "Run TEXT NOT NULL, MarkedAt TEXT, Seq INTEGER, Status TEXT, Submitted TEXT, Comment TEXT, "
    "PRIMARY KEY (Auction, Bidder))");

const QString kCreateSettled = QStringLiteral("CREATE TABLE IF NOT EXISTS Settled (Run TEXT PRIMARY KEY)");

// Bids an ended run left with their outcome unknown, written into their rows, that the user is
// still to see on screen.
const QString kCreateUntold = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS Untold (Auction TEXT NOT NULL COLLATE NOCASE, Bidder TEXT NOT NULL COLLATE NOCASE, "
    "Submitted TEXT, PRIMARY KEY (Auction, Bidder))");

// A row that holds the outcome already counts as written: a run that ended after it wrote the row
// of a bid its predecessor left unknown, before the file took that, is followed by one that
// writes it again.
const QString kWriteRow = QStringLiteral(
    "UPDATE Snipes SET Sni_Status = ?1, Sni_DateSubmitted = COALESCE(?2, Sni_DateSubmitted), Sni_SystemComments = ?3 "
    "WHERE Sni_Auction = ?4 AND Sni_Bidder = ?5 AND (Sni_Status = 'WATCHING' OR "
    "(?6 AND Sni_Status = ?1 AND Sni_SystemComments IS ?3))");

// How long copies leave a file alone after it failed: a file that is read-only, damaged or
// held by another program seldom mends within a few ticks.
constexpr qint64 kRestMs = 30'000;

QString rest(Store& s, const QString& why) {
    s.restUntilMs = lw::Clock::instance().monotonicMs() + kRestMs;
    s.restWhy = why;
    return why;
}

bool resting(const Store& s) { return s.restUntilMs >= 0 && lw::Clock::instance().monotonicMs() < s.restUntilMs; }

} // namespace

const QString kSource = QStringLiteral("LWParseEngine.SendingMarks");

QString& thisRun() {
    static QString run = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return run;
}

QString pairOf(const QString& auction, const QString& bidder) { return auction.toLower() + u'\n' + bidder.toLower(); }

QHash<QString, Store>& stores() {
    static auto* s = new QHash<QString, Store>;
    return *s;
}

lw::ado::Connection& mainOf(const LWTypeLibrary::ConnectionPtr& connection) {
    if (!connection || connection->State() != lw::ado::adStateOpen)
        throw lw::Error(91, QStringLiteral("No database connection to mark the bid beside."), kSource);
    return *connection;
}

QString pathOf(const LWTypeLibrary::ConnectionPtr& connection) { return FileFor(mainOf(connection).DataSource()); }

void run(lw::ado::Connection& c, const QString& sql, const QVariantList& params, long* changed) {
    c.Execute(sql, params, changed, lw::ado::adCmdText);
}

QList<QStringList> textRows(lw::ado::Connection& file, const QString& sql) {
    lw::ado::Statement st(file.handle(), sql, kSource);
    QList<QStringList> rows;
    while (st.step()) {
        QStringList row;
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.column(i).toString();
        rows << row;
    }
    return rows;
}

// The file, opened when it is not. Null, with the reason, when it cannot be: the user hears
// once what to do about it. A new opening copies everything again, for the file may be a
// new one (the old moved away).
lw::ado::Connection* fileOf(const QString& path, Store& s, QString* why) {
    const bool there = QFileInfo::exists(path);
    if (s.file && s.file->State() == lw::ado::adStateOpen && there)
        return s.file.get();
    if (s.file && s.file->State() == lw::ado::adStateOpen) {
        // Moved away while open: SQLite leaves the latest of it in its log, where the new file is
        // to be made and would take it for its own. It goes into the file where that is now.
        try {
            run(*s.file, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {});
        } catch (const lw::Error&) {
            // Another program reads it: its log stays, and no new file is made beside it.
        }
    }
    s.file.reset();
    try {
        const QFileInfo log(path + QStringLiteral("-wal"));
        if (!there && log.exists() && log.size() > 0)
            throw lw::Error(75,
                            QStringLiteral("the log %1 of a file moved away from there is still beside it")
                                .arg(QDir::toNativeSeparators(log.filePath())),
                            kSource);
        auto fresh = lw::ado::Connection::create();
        if (there) {
            fresh->Open(path);
        } else {
            fresh->Create(path);
            // What the file moved away recorded, the new one records again.
            for (const QString& settled : s.settled)
                if (!s.settledUnsaved.contains(settled))
                    s.settledUnsaved << settled;
        }
        // A mark must survive a crash of the machine, not only of the program.
        run(*fresh, QStringLiteral("PRAGMA synchronous=FULL"), {});
        run(*fresh, kCreate, {});
        s.file = fresh;
        knowFolder(*fresh, s, path, true);
    } catch (const lw::Error& e) {
        *why = rest(s, e.description());
        if (!s.told) {
            s.told = true;
            lw::postNotice(UnusableFileText(path, e.description(), diskFull(path)));
        }
        return nullptr;
    }
    for (MarkEntry& m : s.marks)
        m.inFile = false;
    for (QList<WaitingEntry>* list : {&s.waiting, &s.lost})
        for (WaitingEntry& w : *list)
            w.inFile = false;
    for (UntoldEntry& u : s.untold)
        u.inFile = false;
    return s.file.get();
}

void settle(Store& s, const QString& run) {
    if (run.isEmpty() || run == thisRun() || s.settled.contains(run))
        return;
    s.settled << run;
    s.settledUnsaved << run;
}

bool diskFull(const QString& path) { return lw::hasNoRoom(QFileInfo(path).absolutePath()); }

// A file that failed for more than a moment's lock is opened afresh next time: one opened
// read-only stays so, and one moved away or mended is another file.
QString failed(Store& s, const lw::Error& e) {
    if (!lw::ado::isBusy(e))
        s.file.reset();
    // Even a lock: it outlasted the busy wait, which each try would spend again.
    return rest(s, e.description());
}

bool fileHas(lw::ado::Connection& file, const QString& auction, const QString& bidder) {
    return !file.Execute(QStringLiteral("SELECT 1 FROM Bids WHERE Auction = ? AND Bidder = ?"), {auction, bidder},
                         nullptr, lw::ado::adCmdText)
                ->Eof();
}

// Brings the file in line with memory, in one transaction: cleared copies go, waiting
// outcomes (each after every one kept before it) and marks go in. The reason when it failed.
QString copy(const QString& path, Store& s, bool atOnce) {
    if (!s.needsCopy() && s.answered.isEmpty())
        return QString();
    if (!atOnce && resting(s))
        return s.restWhy;
    QString why;
    lw::ado::Connection* file = fileOf(path, s, &why);
    if (!file)
        return why;
    try {
        LWDataManager::Transaction transaction(*file);
        // Whichever run left it: the row holds the word now, and a copy left behind would hold
        // back, or overwrite, the snipe once the user sets it to watch again.
        for (const auto& [auction, bidder] : s.cleared)
            run(*file, QStringLiteral("DELETE FROM Bids WHERE Auction = ? AND Bidder = ?"), {auction, bidder});
        for (const WaitingEntry& w : s.waiting + s.lost) {
            if (w.inFile)
                continue;
            const Outcome& o = w.outcome;
            run(*file,
                QStringLiteral("INSERT INTO Bids (Auction, Bidder, Run, Seq, Status, Submitted, Comment) VALUES "
                               "(?, ?, ?, (SELECT IFNULL(MAX(Seq), 0) + 1 FROM Bids), ?, ?, ?) "
                               "ON CONFLICT (Auction, Bidder) DO UPDATE SET Seq = excluded.Seq, "
                               "Status = excluded.Status, Submitted = excluded.Submitted, Comment = excluded.Comment"),
                {o.auction, o.bidder, thisRun(), o.status, lw::ado::dateText(o.submitted), o.comment});
        }
        for (const MarkEntry& m : s.marks)
            if (!m.inFile)
                run(*file,
                    QStringLiteral("INSERT OR IGNORE INTO Bids (Auction, Bidder, Run, MarkedAt) VALUES (?, ?, ?, ?)"),
                    {m.auction, m.bidder, thisRun(), lw::ado::dateText(m.at)});
        if (!s.settledUnsaved.isEmpty())
            run(*file, kCreateSettled, {});
        for (const QString& settled : s.settledUnsaved)
            run(*file, QStringLiteral("INSERT OR IGNORE INTO Settled (Run) VALUES (?)"), {settled});
        if (!s.answered.isEmpty() || !s.untold.isEmpty())
            run(*file, kCreateUntold, {});
        for (const auto& [auction, bidder] : s.answered)
            run(*file, QStringLiteral("DELETE FROM Untold WHERE Auction = ? AND Bidder = ?"), {auction, bidder});
        for (const UntoldEntry& u : s.untold)
            if (!u.inFile)
                run(*file,
                    QStringLiteral("INSERT OR REPLACE INTO Untold (Auction, Bidder, Submitted) VALUES (?, ?, ?)"),
                    {u.outcome.auction, u.outcome.bidder, lw::ado::dateText(u.outcome.submitted)});
        transaction.commit();
    } catch (const lw::Error& e) {
        return failed(s, e);
    }
    s.cleared.clear();
    s.settledUnsaved.clear();
    s.answered.clear();
    for (UntoldEntry& u : s.untold)
        u.inFile = true;
    for (MarkEntry& m : s.marks)
        m.inFile = m.reachedFile = true;
    for (QList<WaitingEntry>* list : {&s.waiting, &s.lost})
        for (WaitingEntry& w : *list)
            w.inFile = w.reachedFile = true;
    s.restUntilMs = -1;
    return QString();
}

// Writes the waiting outcomes into their rows in order; `why` says what stopped it.
QList<Outcome> writeRows(lw::ado::Connection& db, Store& s, QString* why) {
    QList<Outcome> handled;
    bool owed = false;
    while (!s.waiting.isEmpty()) {
        Outcome o = s.waiting.first().outcome;
        const bool interrupted = o.comment == InterruptedComment();
        long changed = 0;
        try {
            run(db, kWriteRow,
                {o.status, o.submitted.isValid() ? QVariant(lw::ado::dateText(o.submitted)) : QVariant(),
                 o.comment.left(99), o.auction, o.bidder, interrupted},
                &changed);
        } catch (const lw::Error& e) {
            // A passing fault: it and the rest wait, none written out of turn. Anything else
            // would fail as often as it is tried.
            if (lw::ado::mayPass(e)) {
                *why = e.description();
                break;
            }
            o.lost = e.description();
        }
        o.written = o.lost.isEmpty() && changed > 0;
        // Only a copy that some file took can be there to clear: one made while the file failed
        // would keep the file wanted for good.
        if (!o.lost.isEmpty())
            s.lost.append(s.waiting.first());
        else if (s.waiting.first().reachedFile)
            s.cleared.append({o.auction, o.bidder});
        s.waiting.removeFirst();
        handled.append(o);
        if (o.written && interrupted) {
            oweToUser(s, o, false);
            owed = true;
        }
    }
    if (owed && untoldListener())
        untoldListener()();
    return handled;
}

void oweToUser(Store& s, const Outcome& o, bool inFile) {
    if (const int i = s.untoldIndex(pairOf(o)); i >= 0)
        s.untold.removeAt(i);
    s.answered.removeIf([&](const auto& a) { return pairOf(a.first, a.second) == pairOf(o); });
    s.untold.append({o, inFile, false});
}

std::function<void()>& untoldListener() {
    static std::function<void()> listener;
    return listener;
}
} // namespace LWParseEngine::SendingMarks::detail
