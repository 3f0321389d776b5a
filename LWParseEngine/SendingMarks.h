#pragma once

#include "LWTypeLibrary/ISharer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace LWTypeLibrary {
class cComponentContext;
}

// The mark of a bid whose confirmation is leaving, and the outcomes of bids that wait to be
// written into their snipe rows. A mark that outlives the run that made it (the program
// crashed or was killed with the confirmation in flight) means that nobody knows whether the
// site placed the bid: such a snipe is never sent again, and its row says so.
//
// This run's marks and waiting outcomes are held in memory, and a copy goes into a small
// database of the program's own beside the main one (FileFor), committed and synced before
// the confirmation leaves. No other program needs that file, so a browser or tool holding
// the main database never holds back the mark. When the file cannot take the copy (a full
// disk, the file read-only, held by another program or damaged), the bid leaves anyway: the
// mark lives in memory for this run, and the copy is made once the file takes it. A second
// bid would then need this rare fault and a crash within the same bid.
//
// An outcome is written into the snipe's row only while that row is "WATCHING", so a snipe
// cancelled meanwhile stays cancelled. While the main database cannot take it (another
// program holds it, the disk is full) it waits in memory, and WriteWaiting writes the
// waiting outcomes in the order they came once it can. A mark or a waiting outcome blocks
// every new bid of its auction and account: the row does not yet tell what happened.
//
// Whatever the file has not taken (so memory alone holds it) is also kept in a small spare
// copy outside the data folder (lw::spareFolders), on another file system, from the moment it
// is held until the file takes it: however the program ends, the next start of the same data
// folder finds it there, by whatever path, and settles it once, as it settles the file. A copy
// of the whole data folder is another folder (SendingMarksFolder): it never takes those copies.
//
// A bid whose outcome an ended run left unknown is owed to the user, in the file too, until the
// user has seen it on screen and answered (TakeUnknownOutcomes, UnknownOutcomesTold).
//
// The stored tables of the main database keep their form.
namespace LWParseEngine::SendingMarks {

// The file beside the database file `databasePath` that holds the copies.
QString FileFor(const QString& databasePath);

// What the row of a snipe interrupted this way says.
QString InterruptedComment();
// What the user is told of `count` such rows once they say so.
QString InterruptedNotice(int count);

// The error number Mark throws when this snipe is marked already.
constexpr long MarkedAlready = 31020;

// What became of a mark.
struct MarkResult {
    bool recorded = true; // the file holds it; else it is in memory only, for this run
    QString why;          // why the file did not take it
};

// Marks the bid of this auction and account, made by this run at `siteTime`, beside the
// database of `connection`. Throws lw::Error MarkedAlready when the snipe is marked already
// (by this run's twin of the bid, by a run that ended, or by an outcome that waits): the
// confirmation must not leave then. Any other lw::Error (no connection) leaves no mark.
MarkResult Mark(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder,
                const QDateTime& siteTime);

// Whether a bid of this auction and account is marked as leaving (by any run), or its
// outcome waits to be written. What the file cannot tell is taken from memory. A copy the
// file still holds of a bid whose row has its word does not count: the user may have set the
// snipe to watch again.
bool IsMarked(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder);

// Why a new bid of this auction and account must not leave, for its row and the status line;
// empty when nothing holds it back. A mark of an ended run that the start could not read is
// settled now, so the row says what became of that bid.
QString HeldBack(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder);

// An outcome as it goes into the snipe's row.
struct Outcome {
    Outcome() = default;
    Outcome(QString auction_, QString bidder_, QString status_, QDateTime submitted_, QString comment_)
        : auction(std::move(auction_)), bidder(std::move(bidder_)), status(std::move(status_)),
          submitted(std::move(submitted_)), comment(std::move(comment_)) {}
    QString auction;
    QString bidder;
    QString status;       // Sni_Status
    QDateTime submitted;  // Sni_DateSubmitted, site time; null leaves the column as it is
    QString comment;      // Sni_SystemComments (cut to the column)
    bool written = false; // the row was still "WATCHING" and took it
    QString lost;         // the database refused it for good (not a passing fault): why
};

// What became of a kept outcome.
struct Kept {
    bool written = false; // it reached its row (or the row no longer watches)
    QString waiting;      // else why it waits (the main database's failure)
    QString lost;         // else why the database refused it for good
};

// Keeps `outcome` (in place of the mark of its bid, if any), then writes it and every
// outcome waiting before it.
Kept KeepOutcome(const LWTypeLibrary::ConnectionPtr& connection, const Outcome& outcome);

// Writes the waiting outcomes of the database of `connection` in the order they came,
// stopping at the first that meets a passing fault (busy, full disk); one the database
// refuses for good is given back with `lost` set and is dropped. Gives those handled.
// Copies the file could not take are made now where it takes them.
QList<Outcome> WriteWaiting(const LWTypeLibrary::ConnectionPtr& connection);

// The outcomes of the database of `connection` that its rows do not hold: those that wait, in
// order, then those it refused for good, whose bids went out all the same.
QList<Outcome> Unwritten(const LWTypeLibrary::ConnectionPtr& connection);

// Whether something waits: an outcome, or a copy the file has not taken yet.
bool AnyWaiting();

// WriteWaiting on the connection of `context`, each written outcome told on its status line
// and followed by "REFRESHSNIPES" (and "SNIPEBASKETUPDATE" after a success); rows that now
// say a bid was interrupted by an earlier run's end are told as at the start (InterruptedNotice,
// through lw::postNotice). For the tick.
void WriteWaiting(const LWTypeLibrary::cComponentContext& context);

// Marks left by runs that ended become outcomes: each snipe still "WATCHING" becomes "ERROR
// SENDING" with InterruptedComment and the mark's time. Outcomes that runs which ended left
// waiting are taken over and written too. What they left is read from the file and from the
// spare copies, which are newer: each ended run's newest, never one of a run taken over before. Returns how many
// watching rows said so now; `successes` tells whether a success of theirs was written or waits (its basket's limits
// are to be checked). Marks of this run (bids in flight) are left alone, so it may run at every connection.
int ResolveInterrupted(const LWTypeLibrary::ConnectionPtr& connection, bool* successes = nullptr);

// A bid whose mark or outcome this run holds only in memory: the file has not taken it.
struct Held {
    QString auction;
    QString bidder;
    QString status; // of its outcome; empty while the bid is on its way
    QString why;    // why the file has not taken it
};
QList<Held> HeldOnlyInMemory();
// The folders the spare copy of that is kept in; none, with the reason, when it could not be
// written anywhere.
QStringList SpareKeptIn(QString* why = nullptr);

// A bid of this run whose confirmation has left and whose answer has not come yet.
struct OnItsWay {
    QString auction;
    QString bidder;
    QDateTime left; // site time, as it was marked
};
QList<OnItsWay> OnTheirWay();

// While it lives, `changed` is called after every change of what OnTheirWay and
// HeldOnlyInMemory give (a bid marked, its answer kept or saved, what the file took at last),
// from the work that made it: a question about them that is open may have lost its subject.
// It must not ask the user anything there.
class ChangeWatch {
public:
    explicit ChangeWatch(std::function<void()> changed);
    ~ChangeWatch();
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

private:
    std::shared_ptr<std::function<void()>> m_changed;
};

// The outcomes that say an earlier run's end left a bid's outcome unknown (InterruptedComment),
// written into their rows by this run or owed to the user by a run that ended before the user
// answered, not yet handed over in this run: the user is to see them on screen. They stay owed,
// in the marks file too, until UnknownOutcomesTold; the next start hands them over again.
QList<Outcome> TakeUnknownOutcomes();
// The user has seen those outcomes (handed over by TakeUnknownOutcomes) and answered.
void UnknownOutcomesTold(const LWTypeLibrary::ConnectionPtr& connection, const QList<Outcome>& outcomes);
// Called each time such an outcome is written or found owed, from the work that did so (the
// start's connection, a tick): it must not ask the user there. One listener; empty: none.
void SetUnknownOutcomesListener(std::function<void()> listener);

// For the program's end: the waiting outcomes written and the file brought in line at once,
// as far as they can be; what cannot stays in the spare copy.
void SaveBeforeEnd(const LWTypeLibrary::ConnectionPtr& connection);

// The status line of a bid that leaves without its mark in the file, of an outcome that
// waits, of one written later, and of one the database refused.
QString UnrecordedText(const QString& auction, const QString& why);
QString WaitingText(const QString& auction, const QString& reason);
QString SavedText(const QString& auction);
QString LostText(const QString& auction, const QString& reason);
// The status line of a kept outcome that did not reach its row (waiting or refused); empty
// when it did.
QString KeptText(const QString& auction, const Kept& kept);

// What the user is told, once in a run, of a spare folder that cannot keep the copy, and the
// folders that keep it.
QString SpareRefusedText(const QString& folder, const QString& why, const QStringList& keptIn);

// What the user is told, once, of the spare copies of this user's that cannot be read (`files`), and
// the names each was set aside under (empty: it could not be).
QString UnreadableSpareText(const QStringList& files, const QStringList& aside);

// What the user is told, once, when the file cannot be opened (`diskFull`: its disk has no room).
QString UnusableFileText(const QString& path, const QString& why, bool diskFull = false);

// Forgets what is held in memory (tests that play a run that ended).
void ForgetForTesting();

// Gives a folder the device and inode `numbers` tells (by the folder's path; nothing: its own), as
// a file system does that gives a new folder the number of one removed. Empty to undo.
void SetFolderNumbersForTesting(std::function<std::optional<std::pair<QString, QString>>(const QString&)> numbers);

} // namespace LWParseEngine::SendingMarks
