#pragma once

#include "LWTypeLibrary/ISharer.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace LWTypeLibrary {
class cComponentContext;
}

// The durable mark of a bid whose confirmation is leaving, and the outcomes of bids that
// wait to be written into their snipe rows. A mark that outlives the run that made it (the
// program crashed or was killed with the confirmation in flight) means that nobody knows
// whether the site placed the bid: such a snipe is never sent again, and its row says so.
//
// They live in a small database of the program's own beside the main one (FileFor), which
// no other program has open: a browser or tool holding the main database, reading or
// writing, never holds back the mark, so the bid leaves at its moment. The mark is
// committed and synced there before the confirmation leaves.
//
// An outcome is kept there first, then written into the snipe's row (only while that row
// is "WATCHING", so a snipe cancelled meanwhile stays cancelled). While the main database
// is busy it waits there, and WriteWaiting writes the waiting outcomes in the order they
// came once the database is free. A kept outcome or a mark blocks every new bid of its
// auction and account: the row does not yet tell what happened.
//
// The stored tables of the main database keep their form.
namespace LWParseEngine::SendingMarks {

// The file beside the database file `databasePath` that holds the marks.
QString FileFor(const QString& databasePath);

// What the row of a snipe interrupted this way says.
QString InterruptedComment();
// What the user is told of `count` such rows once they say so.
QString InterruptedNotice(int count);

// Commits the mark of this auction and account, made by this run at `siteTime`, beside the
// database of `connection`. Throws lw::Error when it cannot be committed, or when the snipe
// is marked already (by this run's twin of the bid, by a run that ended, or by an outcome
// that waits): the confirmation must not leave then.
void Mark(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder,
          const QDateTime& siteTime);

// Whether a bid of this auction and account is marked as leaving (by any run), or its
// outcome waits to be written.
bool IsMarked(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder);

// An outcome as it goes into the snipe's row.
struct Outcome {
    Outcome() = default;
    Outcome(QString auction_, QString bidder_, QString status_, QDateTime submitted_, QString comment_)
        : auction(std::move(auction_)), bidder(std::move(bidder_)), status(std::move(status_)),
          submitted(std::move(submitted_)), comment(std::move(comment_)) {}
    QString auction;
    QString bidder;
    QString status;       // Sni_Status
    QDateTime submitted;  // Sni_DateSubmitted, site time
    QString comment;      // Sni_SystemComments (cut to the column)
    bool written = false; // the row was still "WATCHING" and took it
};

// Keeps `outcome` beside the database (in place of the mark of its bid, if any), then writes
// it and every outcome waiting before it. True when it is written (or its row is no longer
// watching); false when the database is busy and it waits. Throws lw::Error when it cannot
// even be kept.
bool KeepOutcome(const LWTypeLibrary::ConnectionPtr& connection, const Outcome& outcome);

// Writes the waiting outcomes beside the database of `connection` in the order they came,
// stopping at the first that meets a busy database. Gives those written.
QList<Outcome> WriteWaiting(const LWTypeLibrary::ConnectionPtr& connection);

// Whether an outcome of this run was left waiting (WriteWaiting has work).
bool AnyWaiting();

// WriteWaiting on the connection of `context`, each written outcome told on its status line
// and followed by "REFRESHSNIPES" (and "SNIPEBASKETUPDATE" after a success); rows that now
// say a bid was interrupted by an earlier run's end are told as at the start (InterruptedNotice,
// through lw::postNotice). For the tick.
void WriteWaiting(const LWTypeLibrary::cComponentContext& context);

// Marks left by runs that ended become outcomes: each snipe still "WATCHING" becomes "ERROR
// SENDING" with InterruptedComment and the mark's time. Outcomes left waiting are written
// too. Returns how many watching rows said so. Marks of this run (bids in flight) are left
// alone, so it may run at every connection.
int ResolveInterrupted(const LWTypeLibrary::ConnectionPtr& connection);

// The status line of an outcome that waits, and of one written later.
QString WaitingText(const QString& auction, const QString& reason);
QString SavedText(const QString& auction);

} // namespace LWParseEngine::SendingMarks
