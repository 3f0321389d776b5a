#pragma once

// The memory and the file behind SendingMarks: what this run holds for each marks file, and
// the steps that bring the file and the snipe rows in line with it. For SendingMarks only.
#include "LWParseEngine/SendingMarks.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <utility>

namespace lw {
class Error;
}
namespace lw::ado {
class Connection;
}

namespace LWParseEngine::SendingMarks::detail {

extern const QString kSource;

// This run of the program: its marks are bids in flight, any other run's are interrupted.
QString& thisRun();

// The file compares names without regard to case; so does memory.
QString pairOf(const QString& auction, const QString& bidder);
inline QString pairOf(const Outcome& o) { return pairOf(o.auction, o.bidder); }

// `inFile`: the open file holds it now; `reachedFile`: some file took it in this run, so
// its copy may be there still and has to go once the outcome is in its row.
struct MarkEntry {
    QString auction;
    QString bidder;
    QDateTime at;
    bool inFile = false;
    bool reachedFile = false;
};

struct WaitingEntry {
    Outcome outcome;
    bool inFile = false;
    bool reachedFile = false;
};

// A bid whose outcome an ended run left unknown, written into its row: the user is still to
// see it on screen and answer. `handed`: on screen now, in this run.
struct UntoldEntry {
    Outcome outcome;
    bool inFile = false;
    bool handed = false;
};

// What this run holds for one marks file: memory is what counts for this run, the file is
// the copy a later run finds.
struct Store {
    LWTypeLibrary::ConnectionPtr file; // kept open for the run; null while it cannot be opened
    QHash<QString, MarkEntry> marks;
    QList<WaitingEntry> waiting; // in the order they came
    // Outcomes the database refused for good: not tried again in this run, yet the bid went,
    // so they keep their snipes from another bid, and the file keeps them for a later run.
    QList<WaitingEntry> lost;
    QList<std::pair<QString, QString>> cleared; // outcomes in their rows whose copy the file still holds
    bool told = false;                          // the user heard that the file cannot be opened
    // After a failure of the file, copies leave it alone until then (monotonic ms), so a file
    // that stays faulty is not reopened and written at every tick of the run.
    qint64 restUntilMs = -1;
    QString restWhy; // the failure it rests after
    // The spare copy (SendingMarksSpare): what was last written, where, and why nowhere.
    QByteArray spareText;
    QStringList spareIn;
    QString spareWhy;
    bool spareMayExist = false; // written by this run, or found from an earlier one
    QStringList spareTold;      // spare folders the user heard cannot be used
    // The data folder's own id, kept in the file, so that its spare copies are found however
    // the folder is reached; empty while unknown. `idUnsaved`: one of its own (the folder is a
    // copy of another) that the file has not taken yet.
    QString folderId;
    bool idUnsaved = false;
    // The id was found in the folder's own file (or given to it as a copy's own), not made by
    // this run: until then the folder's spare copies are told by its device and inode alone.
    bool idKnown = false;
    // Runs that ended whose marks and outcomes a start took over: their spare copies are never
    // applied again. The file records them; those it has not taken yet are copied to it.
    QStringList settled;
    QStringList settledUnsaved;
    // The spare copies of those runs the start found this folder's, by file: removed with the
    // others, even where the folder has taken an id of its own since (it was a copy's original).
    QStringList settledSpares;
    // Each held bid's row as the bid found it (SendingMarksSpare), by pair.
    QHash<QString, QJsonObject> rowsAsBid;
    // Owed to the user until answered, whatever ends the run first; the file keeps them.
    QList<UntoldEntry> untold;
    QList<std::pair<QString, QString>> answered; // while the file still holds them

    // Where the entry of the pair stands in `entries` (of outcomes), or -1.
    template <typename Entry> static int indexOf(const QList<Entry>& entries, const QString& pair) {
        for (int i = 0; i < entries.size(); ++i)
            if (pairOf(entries[i].outcome) == pair)
                return i;
        return -1;
    }
    int waitingIndex(const QString& pair) const { return indexOf(waiting, pair); }
    // Whether a copy of the pair may be in a file: its mark or outcome reached one.
    bool reachedFile(const QString& pair) const {
        if (const auto m = marks.constFind(pair); m != marks.cend() && m->reachedFile)
            return true;
        for (const QList<WaitingEntry>* list : {&waiting, &lost})
            for (const WaitingEntry& w : *list)
                if (w.reachedFile && pairOf(w.outcome) == pair)
                    return true;
        return false;
    }
    // Marked by this run, waiting, or refused: a bid of it is out.
    bool holds(const QString& pair) const {
        if (marks.contains(pair) || waitingIndex(pair) >= 0)
            return true;
        return indexOf(lost, pair) >= 0;
    }
    static bool listsPair(const QList<std::pair<QString, QString>>& pairs, const QString& pair) {
        return std::any_of(pairs.cbegin(), pairs.cend(),
                           [&](const auto& p) { return pairOf(p.first, p.second) == pair; });
    }
    bool isCleared(const QString& pair) const { return listsPair(cleared, pair); }
    int untoldIndex(const QString& pair) const { return indexOf(untold, pair); }
    // Known to this run as owed to the user, or answered already.
    bool knowsUntold(const QString& pair) const { return untoldIndex(pair) >= 0 || listsPair(answered, pair); }
    // Whether the file lacks what memory holds (a copy outside it is owed then).
    bool needsCopy() const {
        if (!cleared.isEmpty() || !settledUnsaved.isEmpty())
            return true;
        for (const UntoldEntry& u : untold)
            if (!u.inFile)
                return true;
        for (const QList<WaitingEntry>* list : {&waiting, &lost})
            for (const WaitingEntry& w : *list)
                if (!w.inFile)
                    return true;
        for (const MarkEntry& m : marks)
            if (!m.inFile)
                return true;
        return false;
    }
};

// Every marks file's store, by path; never destroyed, so a sender let go at the end of the
// run still finds it.
QHash<QString, Store>& stores();

// The open main database of `connection`; lw::Error 91 without one.
lw::ado::Connection& mainOf(const LWTypeLibrary::ConnectionPtr& connection);
// The marks file beside it.
QString pathOf(const LWTypeLibrary::ConnectionPtr& connection);

void run(lw::ado::Connection& c, const QString& sql, const QVariantList& params, long* changed = nullptr);

// The rows of a query of the marks file, each value as text. Read from the statement itself:
// a recordset would first read the layout of each table it reads, at each opening of the file.
QList<QStringList> textRows(lw::ado::Connection& file, const QString& sql);

// The file, opened when it is not. Null, with the reason, when it cannot be: the user hears
// once what to do about it. A new opening copies everything again, for the file may be a
// new one (the old moved away).
lw::ado::Connection* fileOf(const QString& path, Store& s, QString* why);

// Notes that what the ended run `run` left is taken over by this one.
void settle(Store& s, const QString& run);

// Whether the disk holding `path` has less room left than SQLite needs to open a file there.
bool diskFull(const QString& path);

// A failure of the file: its description. The file is opened afresh next time unless the
// failure was a moment's lock, and copies rest a while before they try it again.
QString failed(Store& s, const lw::Error& e);

bool fileHas(lw::ado::Connection& file, const QString& auction, const QString& bidder);

// Brings the file in line with memory, in one transaction: cleared copies go, waiting
// outcomes (each after every one kept before it) and marks go in. The reason when it failed.
// While the file rests after a failure it is not tried, unless `atOnce`: the reason of that
// failure then.
QString copy(const QString& path, Store& s, bool atOnce = false);

// Writes the waiting outcomes into their rows in order; `why` says what stopped it. Those
// handled (written, or refused for good) are given back. Each written row that says an ended
// run left its bid's outcome unknown is owed to the user from now on.
QList<Outcome> writeRows(lw::ado::Connection& db, Store& s, QString* why);

// Tells every ChangeWatch that what is marked or held may have changed.
void changed();

// Notes an outcome the user is owed; the listener of SetUnknownOutcomesListener hears of it.
void oweToUser(Store& s, const Outcome& o, bool inFile);
std::function<void()>& untoldListener();

} // namespace LWParseEngine::SendingMarks::detail
