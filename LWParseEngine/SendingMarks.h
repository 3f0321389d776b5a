#pragma once

#include "LWTypeLibrary/ISharer.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// The durable mark of a bid whose confirmation is leaving: committed to the database
// before the confirmation is sent and removed in the same transaction that writes the
// bid's outcome into its snipe row. A mark that outlives the run that made it (the
// program crashed or was killed with the confirmation in flight) means that nobody knows
// whether the site placed the bid: such a snipe is never sent again, and its row says so.
//
// The marks live in a table of this layer's own beside the program's tables (as the named
// procedures do), so the stored tables keep their form.
namespace LWParseEngine::SendingMarks {

inline constexpr char Table[] = "LW_SendingBids";

// What the row of a snipe interrupted this way says.
QString InterruptedComment();

// Commits the mark of this auction and account, made by this run at `siteTime`. Throws
// lw::Error when it cannot be committed, or when the snipe is marked already (by this
// run's twin of the bid or by a run that ended): the confirmation must not leave then.
void Mark(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder,
          const QDateTime& siteTime);

// In one transaction: runs `sql` with `params` (the outcome written into the snipe's row)
// and removes the mark. Throws lw::Error when that cannot be committed; nothing changed then.
void WriteOutcome(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder,
                  const QString& sql, const QVariantList& params);

// Whether a bid of this auction and account is marked as leaving (by any run).
bool IsMarked(const LWTypeLibrary::ConnectionPtr& connection, const QString& auction, const QString& bidder);

// Marks left by runs that ended: each snipe still "WATCHING" becomes "ERROR SENDING" with
// InterruptedComment and the mark's time; the marks go. Returns how many rows said so.
// Marks of this run (bids in flight) are left alone, so it may run at every connection.
int ResolveInterrupted(const LWTypeLibrary::ConnectionPtr& connection);

} // namespace LWParseEngine::SendingMarks
