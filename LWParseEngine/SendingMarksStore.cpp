#include "LWParseEngine/SendingMarksStore.h"

#include "LWDataManager/Transaction.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Notices.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TypeMap.h"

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

// The data folder's id, and the runs whose leftovers a start took over. Made apart from the
// marks: a file made before them, held by another program, still takes marks.
const QString kCreateFolder = QStringLiteral("CREATE TABLE IF NOT EXISTS Folder (Id TEXT NOT NULL)");
const QString kCreateSettled = QStringLiteral("CREATE TABLE IF NOT EXISTS Settled (Run TEXT PRIMARY KEY)");

const QString kWriteRow = QStringLiteral(
    "UPDATE Snipes SET Sni_Status = ?, Sni_DateSubmitted = COALESCE(?, Sni_DateSubmitted), Sni_SystemComments = ? "
    "WHERE Sni_Auction = ? AND Sni_Bidder = ? AND Sni_Status = 'WATCHING'");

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

// The file, opened when it is not. Null, with the reason, when it cannot be: the user hears
// once what to do about it. A new opening copies everything again, for the file may be a
// new one (the old moved away).
lw::ado::Connection* fileOf(const QString& path, Store& s, QString* why) {
    if (s.file && s.file->State() == lw::ado::adStateOpen && QFileInfo::exists(path))
        return s.file.get();
    s.file.reset();
    try {
        auto fresh = lw::ado::Connection::create();
        if (QFileInfo::exists(path))
            fresh->Open(path);
        else
            fresh->Create(path);
        // A mark must survive a crash of the machine, not only of the program.
        run(*fresh, QStringLiteral("PRAGMA synchronous=FULL"), {});
        run(*fresh, kCreate, {});
        s.file = fresh;
        knowFolder(*fresh, s, true);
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
    return s.file.get();
}

void knowFolder(lw::ado::Connection& file, Store& s, bool write) {
    try {
        if (write) {
            run(file, kCreateFolder, {});
            run(file, kCreateSettled, {});
        }
        const auto id = file.Execute(QStringLiteral("SELECT Id FROM Folder LIMIT 1"), {}, nullptr, lw::ado::adCmdText);
        if (!id->Eof()) {
            s.folderId = id->Collect(0).toString();
        } else if (write) {
            // A file made anew in mid-run keeps the folder's id.
            if (s.folderId.isEmpty())
                s.folderId = QUuid::createUuid().toString(QUuid::WithoutBraces);
            run(file, QStringLiteral("INSERT INTO Folder (Id) VALUES (?)"), {s.folderId});
        }
        for (auto rs = file.Execute(QStringLiteral("SELECT Run FROM Settled"), {}, nullptr, lw::ado::adCmdText);
             !rs->Eof(); rs->MoveNext()) {
            const QString settled = rs->Collect(0).toString();
            s.settledUnsaved.removeAll(settled);
            if (!s.settled.contains(settled))
                s.settled << settled;
        }
    } catch (const lw::Error&) {
        // Held, or made by an earlier version and read from a snapshot: read again at the next opening.
    }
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
    if (!s.needsCopy())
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
        transaction.commit();
    } catch (const lw::Error& e) {
        return failed(s, e);
    }
    s.cleared.clear();
    s.settledUnsaved.clear();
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
    while (!s.waiting.isEmpty()) {
        Outcome o = s.waiting.first().outcome;
        long changed = 0;
        try {
            run(db, kWriteRow,
                {o.status, o.submitted.isValid() ? QVariant(lw::ado::dateText(o.submitted)) : QVariant(),
                 o.comment.left(99), o.auction, o.bidder},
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
    }
    return handled;
}
} // namespace LWParseEngine::SendingMarks::detail
