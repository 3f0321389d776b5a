#pragma once

// The spare copy of what a run holds only in memory for one marks file: kept in folders on
// other file systems than the data folder (lw::spareFolders), so that a full disk, a held or
// damaged marks file and a busy database together lose nothing when the program ends, however
// it ends (a signal, a logout, a crash). The next start reads it as it reads the marks file.
// For SendingMarks only.
//
// A copy belongs to the data folder, not to the path it was reached by: it names the folder's
// id (kept in the marks file, so it travels with the folder to another disk) and the folder's
// device and inode (the same by any link, even while the file cannot tell its id). A start
// looks for it in every spare folder, whatever runtime folder it has, and applies each ended
// run's newest copy once: a run whose leftovers a start took over is recorded as settled, and
// its copies are never applied again. A copy's bid is for the row as the bid found it: a row the
// user changed since (a new maximum, a new end) is not overwritten.
//
// Whose a copy is decides only who removes it. A copy that is not known to be this folder's
// (another folder's, or one whose owner the start cannot tell) is read and left as it is, but a
// snipe whose bid it holds, its row as the bid found it, is not sent again: the row takes the
// copy's outcome, or says the outcome is unknown. A copy that cannot be read is told and set aside.
#include "LWParseEngine/SendingMarksStore.h"

#include <QList>
#include <QString>
#include <utility>

namespace lw::ado {
class Connection;
}

namespace LWParseEngine::SendingMarks::detail {

// What a copy holds: every mark and outcome its run held, and the file's copies its run had
// settled (their rows written) but could not yet delete.
struct Spare {
    QList<MarkEntry> marks;
    QList<Outcome> outcomes; // in the order they came; those refused for good carry `lost`
    QList<std::pair<QString, QString>> cleared;
    QList<Outcome> untold; // bids whose unknown outcome the user had not yet answered
};

// Brings the copies in line with `s`: written (where they differ from the last one written)
// while something of it is not in the marks file `path`, removed once everything is. The rows
// of the bids it holds are read from `db`. A spare folder that cannot be used is told once.
void keepSpare(const QString& path, Store& s, lw::ado::Connection& db);

// The copies of ended runs not yet settled for the data folder of the marks file `path`, each
// run's newest, the newest run first; their runs are settled now. Then what the other copies hold
// of this database's snipes as their bids found them (marks and outcomes only), each such run
// judged once unless its folder's program runs. `file`, when open, tells the folder's id and the
// runs settled already. What a copy holds of a row changed since is left out.
QList<Spare> readSpares(const QString& path, Store& s, lw::ado::Connection* file, lw::ado::Connection& db);

} // namespace LWParseEngine::SendingMarks::detail
