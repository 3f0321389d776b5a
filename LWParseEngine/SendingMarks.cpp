#include "LWParseEngine/SendingMarks.h"

#include "LWParseEngine/SendingMarksFolder.h"
#include "LWParseEngine/SendingMarksSpare.h"
#include "LWParseEngine/SendingMarksStore.h"
#include "LWTypeLibrary/cComponentContext.h"
#include "platform/Error.h"
#include "platform/Notices.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TypeMap.h"

#include <QScopeGuard>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <utility>

namespace LWParseEngine::SendingMarks {

using namespace detail;

namespace {

// How many of the outcomes written just now say that an earlier run's end left their bid's
// outcome unknown (writeRows keeps those for the user to see on screen).
int interruptedIn(const QList<Outcome>& handled) {
    return int(std::count_if(handled.cbegin(), handled.cend(),
                             [](const Outcome& o) { return o.written && o.comment == InterruptedComment(); }));
}

} // namespace

MarkResult Mark(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder,
                const QDateTime& siteTime) {
    // Watches hear of every change, also of one that the work's failure cut short.
    const auto tell = qScopeGuard(&changed);
    const QString path = pathOf(connection);
    Store& s = stores()[path];
    const QString pair = pairOf(auction, bidder);
    const auto twin = [&] {
        return lw::Error(MarkedAlready, QStringLiteral("A bid of %1 by %2 is being sent already.").arg(auction, bidder),
                         kSource);
    };
    if (s.holds(pair))
        throw twin();
    // What the file cannot tell (it failed just now) is not waited for again: the bid goes.
    // The bid's own mark tries the file even while copies leave it alone after a failure.
    QString why = copy(path, s, true);
    lw::ado::Connection* file = why.isEmpty() ? fileOf(path, s, &why) : nullptr;
    if (file) {
        bool there = false;
        try {
            there = fileHas(*file, auction, bidder) && !s.isCleared(pair);
        } catch (const lw::Error& e) {
            why = failed(s, e);
            file = nullptr;
        }
        if (there)
            throw twin();
    }
    s.marks.insert(pair, {auction, bidder, siteTime, false});
    if (file)
        why = copy(path, s, true);
    keepSpare(path, s, *connection);
    return {why.isEmpty(), why};
}

bool IsMarked(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder) {
    const QString path = pathOf(connection);
    Store& s = stores()[path];
    const QString pair = pairOf(auction, bidder);
    if (s.holds(pair))
        return true;
    QString why;
    lw::ado::Connection* file = fileOf(path, s, &why);
    if (!file)
        return false;
    try {
        return fileHas(*file, auction, bidder) && !s.isCleared(pair);
    } catch (const lw::Error& e) {
        failed(s, e);
        return false;
    }
}

QString HeldBack(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder) {
    Store& s = stores()[pathOf(connection)];
    const QString pair = pairOf(auction, bidder);
    if (s.marks.contains(pair))
        return QStringLiteral("a bid of it is on its way.");
    if (const int i = s.waitingIndex(pair); i >= 0)
        return QStringLiteral("the outcome of its bid (%1) waits to be saved.").arg(s.waiting[i].outcome.status);
    for (const WaitingEntry& w : s.lost)
        if (pairOf(w.outcome) == pair)
            return QStringLiteral("the outcome of its bid (%1) could not be saved: %2")
                .arg(w.outcome.status, w.outcome.lost);
    if (!IsMarked(connection, auction, bidder))
        return QString();
    // Left by a run that ended, in a file the start could not read: settled now, so that the
    // row says what became of that bid.
    if (const int interrupted = ResolveInterrupted(connection))
        lw::postNotice(InterruptedNotice(interrupted));
    return QStringLiteral("an earlier run of Lotwise left a bid of it unsettled; its row says what is known of it.");
}

Kept KeepOutcome(const LWTypeLibrary::ConnectionPtr& connection, const Outcome& outcome) {
    const auto tell = qScopeGuard(&changed);
    const QString path = pathOf(connection);
    Store& s = stores()[path];
    const QString pair = pairOf(outcome);
    const bool reachedFile = s.reachedFile(pair);
    s.marks.remove(pair); // the outcome takes its place, also in the file
    if (const int i = s.waitingIndex(pair); i >= 0)
        s.waiting.removeAt(i);
    s.lost.removeIf([&](const WaitingEntry& w) { return pairOf(w.outcome) == pair; });
    s.waiting.append({outcome, false, reachedFile});
    // Once for each bid, so tried at once; after it failed, the copy below rests like any other.
    copy(path, s, true);
    Kept kept;
    const QList<Outcome> handled = writeRows(mainOf(connection), s, &kept.waiting);
    copy(path, s);
    for (const Outcome& o : handled)
        if (pairOf(o) == pair) {
            kept.lost = o.lost;
            kept.written = o.lost.isEmpty();
            kept.waiting.clear();
        }
    keepSpare(path, s, *connection);
    return kept;
}

QList<Outcome> WriteWaiting(const LWTypeLibrary::ConnectionPtr& connection) {
    const auto tell = qScopeGuard(&changed);
    const QString path = pathOf(connection);
    Store& s = stores()[path];
    QString why;
    const QList<Outcome> handled = writeRows(mainOf(connection), s, &why);
    copy(path, s);
    keepSpare(path, s, *connection);
    return handled;
}

QList<Outcome> Unwritten(const LWTypeLibrary::ConnectionPtr& connection) {
    const Store& s = stores()[pathOf(connection)];
    QList<Outcome> out;
    for (const QList<WaitingEntry>* list : {&s.waiting, &s.lost})
        for (const WaitingEntry& w : *list)
            out.append(w.outcome);
    return out;
}

bool AnyWaiting() {
    for (const Store& s : stores())
        if (!s.waiting.isEmpty() || s.needsCopy() || !s.answered.isEmpty())
            return true;
    return false;
}

void WriteWaiting(const LWTypeLibrary::cComponentContext& context) {
    const auto connection = context.Connection();
    if (!connection || connection->State() != lw::ado::adStateOpen)
        return;
    QList<Outcome> written;
    try {
        written = WriteWaiting(connection);
    } catch (const lw::Error& e) {
        context.Status(QStringLiteral("Waiting snipe outcomes could not be saved: ") + e.description());
        return;
    }
    for (const Outcome& o : written) {
        context.Status(o.lost.isEmpty() ? SavedText(o.auction) : LostText(o.auction, o.lost));
        context.RequestProcess(QStringLiteral("REFRESHSNIPES"));
        if (o.written && o.status == QLatin1String("SUCCESSFULLY SENT"))
            context.RequestProcess(QStringLiteral("SNIPEBASKETUPDATE"));
    }
    // Resolved at the connection but kept waiting by a busy database: the start could not
    // tell of them.
    if (const int interrupted = interruptedIn(written))
        lw::postNotice(InterruptedNotice(interrupted));
}

int ResolveInterrupted(const LWTypeLibrary::ConnectionPtr& connection, bool* successes) {
    const auto tell = qScopeGuard(&changed);
    lw::ado::Connection& db = mainOf(connection);
    const QString path = pathOf(connection);
    Store& s = stores()[path];
    QList<WaitingEntry> found; // left by runs that ended: their outcomes, then their marks
    QList<WaitingEntry> marks;
    const auto known = [&](const QString& pair) {
        for (const QList<WaitingEntry>* list : {&found, &marks})
            for (const WaitingEntry& w : *list)
                if (pairOf(w.outcome) == pair)
                    return true;
        return s.holds(pair) || s.isCleared(pair);
    };
    const auto take = [&](const QString& auction, const QString& bidder, const QVariant& markedAt, bool inFile) {
        if (!known(pairOf(auction, bidder)))
            marks.append({Outcome(auction, bidder, QStringLiteral("ERROR SENDING"),
                                  lw::ado::parseDateText(markedAt.toString()), InterruptedComment()),
                          false, inFile});
    };
    QString why;
    // On a full disk the file may not open for writing (its log's index needs room): what it
    // holds is read as it stands, so the start still settles what the last run left.
    lw::ado::ConnectionPtr snapshot;
    lw::ado::Connection* file = fileOf(path, s, &why);
    if (!file && diskFull(path))
        try {
            snapshot = lw::ado::Connection::create();
            snapshot->OpenSnapshot(path);
            file = snapshot.get();
        } catch (const lw::Error&) {
            // Not there, or its log holds what a snapshot would miss: nothing to read now.
        }
    // The spare copies first: each is what its run last held, newer than anything of it in the
    // file. What it says is settled goes from the file once the file takes the change. Its
    // entries may have copies in the file, so each is cleared from there once in its row.
    // A mark or an outcome it holds beside a settled copy of the same snipe is a later bid
    // (the snipe was set to watch again): it stands, and the old copy goes with it.
    QList<Outcome> untold;      // owed to the user by ended runs, unless this one knows of them
    QSet<QString> untoldInFile; // of those, the ones the file holds already
    for (const Spare& spare : readSpares(path, s, file, db)) {
        untold.append(spare.untold);
        for (const Outcome& o : spare.outcomes)
            if (!known(pairOf(o))) {
                Outcome again(o.auction, o.bidder, o.status, o.submitted, o.comment);
                found.append({again, false, true});
            }
        for (const MarkEntry& m : spare.marks)
            if (!known(pairOf(m.auction, m.bidder)))
                marks.append({Outcome(m.auction, m.bidder, QStringLiteral("ERROR SENDING"), m.at, InterruptedComment()),
                              false, true});
        for (const auto& [auction, bidder] : spare.cleared)
            if (!known(pairOf(auction, bidder)))
                s.cleared.append({auction, bidder});
    }
    if (file) {
        try {
            const auto rs = file->Execute(QStringLiteral("SELECT Auction, Bidder, Run, MarkedAt, Status, Submitted, "
                                                         "Comment FROM Bids ORDER BY Status IS NULL, Seq, rowid"),
                                          {}, nullptr, lw::ado::adCmdText);
            for (; !rs->Eof(); rs->MoveNext()) {
                const QString auction = rs->Collect(0).toString();
                const QString bidder = rs->Collect(1).toString();
                settle(s, rs->Collect(2).toString());
                if (rs->Collect(4).isNull()) {
                    if (rs->Collect(2).toString() != thisRun())
                        take(auction, bidder, rs->Collect(3), true);
                } else if (!known(pairOf(auction, bidder))) {
                    found.append({Outcome(auction, bidder, rs->Collect(4).toString(),
                                          lw::ado::parseDateText(rs->Collect(5).toString()), rs->Collect(6).toString()),
                                  true, true});
                }
            }
            if (file->objectExists(QStringLiteral("Untold"), QStringLiteral("table")))
                for (const QStringList& owed :
                     textRows(*file, QStringLiteral("SELECT Auction, Bidder, Submitted FROM Untold ORDER BY rowid"))) {
                    untold.append(Outcome(owed[0], owed[1], QStringLiteral("ERROR SENDING"),
                                          lw::ado::parseDateText(owed[2]), InterruptedComment()));
                    if (!snapshot)
                        untoldInFile.insert(pairOf(owed[0], owed[1]));
                }
        } catch (const lw::Error& e) {
            failed(s, e);
        }
    }
    bool owed = false;
    for (const Outcome& o : untold)
        if (!s.knowsUntold(pairOf(o))) {
            oweToUser(s, o, untoldInFile.contains(pairOf(o))); // those of spare copies go into the file
            owed = true;
        }
    // Earlier versions kept the marks in a table of the database itself: those a run that
    // ended left there are resolved like the file's, and the table goes once they are safe.
    const QString legacy = QStringLiteral("LW_SendingBids");
    const bool hadLegacy = db.objectExists(legacy, QStringLiteral("table"));
    if (hadLegacy)
        for (auto rs = db.Execute(QStringLiteral("SELECT Auction, Bidder, MarkedAt FROM ") + legacy, {}, nullptr,
                                  lw::ado::adCmdText);
             !rs->Eof(); rs->MoveNext())
            take(rs->Collect(0).toString(), rs->Collect(1).toString(), rs->Collect(2), false);
    if (successes)
        *successes = std::any_of(found.cbegin(), found.cend(), [](const WaitingEntry& w) {
            return w.outcome.status == QLatin1String("SUCCESSFULLY SENT");
        });
    s.waiting.append(found);
    s.waiting.append(marks);
    // At the start, once: whether the file took them decides whether the old table may go.
    const bool copied = copy(path, s, true).isEmpty();
    const int interrupted = interruptedIn(writeRows(db, s, &why));
    copy(path, s, true);
    if (hadLegacy && (copied || s.waiting.isEmpty())) {
        try {
            run(db, QStringLiteral("DROP TABLE ") + legacy, {});
            db.invalidateSchemaCache();
        } catch (const lw::Error&) {
            // Busy: what it holds is safe; the table goes at a later opening.
        }
    }
    keepSpare(path, s, db);
    if (owed && untoldListener())
        untoldListener()();
    return interrupted;
}

QList<Held> HeldOnlyInMemory() {
    QList<Held> held;
    for (const Store& s : stores()) {
        for (const MarkEntry& m : s.marks)
            if (!m.inFile)
                held.append({m.auction, m.bidder, QString(), s.restWhy});
        for (const QList<WaitingEntry>* list : {&s.waiting, &s.lost})
            for (const WaitingEntry& w : *list)
                if (!w.inFile)
                    held.append({w.outcome.auction, w.outcome.bidder, w.outcome.status, s.restWhy});
    }
    return held;
}

QStringList SpareKeptIn(QString* why) {
    QStringList folders;
    for (const Store& s : stores()) {
        if (!s.needsCopy())
            continue;
        for (const QString& folder : s.spareIn)
            if (!folders.contains(folder))
                folders << folder;
        if (why && why->isEmpty())
            *why = s.spareWhy;
    }
    return folders;
}

QList<OnItsWay> OnTheirWay() {
    QList<OnItsWay> bids;
    for (const Store& s : stores())
        for (const MarkEntry& m : s.marks)
            bids.append({m.auction, m.bidder, m.at});
    return bids;
}

QList<Outcome> TakeUnknownOutcomes() {
    QList<Outcome> outcomes;
    for (Store& s : stores())
        for (UntoldEntry& u : s.untold)
            if (!std::exchange(u.handed, true))
                outcomes.append(u.outcome);
    return outcomes;
}

void UnknownOutcomesTold(const LWTypeLibrary::ConnectionPtr& connection, const QList<Outcome>& outcomes) {
    for (auto it = stores().begin(); it != stores().end(); ++it) {
        Store& s = it.value();
        bool any = false;
        for (const Outcome& o : outcomes)
            if (const int i = s.untoldIndex(pairOf(o)); i >= 0 && s.untold[i].handed) {
                s.untold.removeAt(i);
                s.answered.append({o.auction, o.bidder});
                any = true;
            }
        if (!any)
            continue;
        copy(it.key(), s, true);
        if (connection && connection->State() == lw::ado::adStateOpen && pathOf(connection) == it.key())
            keepSpare(it.key(), s, *connection);
    }
}

void SetUnknownOutcomesListener(std::function<void()> listener) { untoldListener() = std::move(listener); }

void SaveBeforeEnd(const LWTypeLibrary::ConnectionPtr& connection) {
    const auto tell = qScopeGuard(&changed);
    const QString path = pathOf(connection);
    Store& s = stores()[path];
    QString why;
    writeRows(mainOf(connection), s, &why);
    copy(path, s, true);
    keepSpare(path, s, *connection);
}

void ForgetForTesting() {
    const auto tell = qScopeGuard(&changed);
    stores().clear();
    thisRun() = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void SetFolderNumbersForTesting(std::function<std::optional<std::pair<QString, QString>>(const QString&)> numbers) {
    setFolderNumbersReader(std::move(numbers));
}

} // namespace LWParseEngine::SendingMarks
