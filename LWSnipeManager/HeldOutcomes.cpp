#include "LWSnipeManager/HeldOutcomes.h"

#include "LWParseEngine/SendingMarks.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cComponentContext.h"
#include "platform/ado/Connection.h"

#include <QDir>
#include <QStringList>

namespace LWSnipeManager {
namespace {

namespace Marks = LWParseEngine::SendingMarks;

QList<Marks::Held> savedOrHeld() {
    try {
        if (const auto connection = Context().Connection(); connection && connection->State() == lw::ado::adStateOpen) {
            // Told and followed up as at a tick: the program may run on while the user waits.
            Marks::WriteWaiting(Context());
            Marks::SaveBeforeEnd(connection);
        }
    } catch (const std::exception& e) {
        // What could not be saved is held as before, and said.
        qWarning("Bid outcomes could not be saved: %s", e.what());
    }
    return Marks::HeldOnlyInMemory();
}

} // namespace

QString HeldOutcomesQuestion() {
    const QList<Marks::Held> held = savedOrHeld();
    if (held.isEmpty())
        return QString();
    QStringList bids;
    for (const Marks::Held& h : held)
        bids << QStringLiteral("the bid of %1 on auction %2 (%3)")
                    .arg(h.bidder, h.auction, h.status.isEmpty() ? QStringLiteral("on its way") : h.status);
    QString why;
    const QStringList kept = Marks::SpareKeptIn(&why);
    QStringList where;
    for (const QString& folder : kept)
        where << QDir::toNativeSeparators(folder);
    const QString ending =
        kept.isEmpty()
            ? QStringLiteral("If Lotwise ends now, this is lost: it could not be kept anywhere else either (%1), and "
                             "the snipe may be sent again at the next start.")
                  .arg(why)
            : QStringLiteral("If Lotwise ends now, this is kept in %1 and saved when Lotwise starts again, unless "
                             "those copies are lost first (a restart of the computer empties a runtime folder).")
                  .arg(where.join(QStringLiteral(" and ")));
    return QStringLiteral("Lotwise has not yet saved what it knows of %1: %2.\n\n%3\n\nWait until it is saved?  Yes "
                          "keeps Lotwise running and ends it once it is saved; No ends Lotwise now.")
        .arg(bids.join(QStringLiteral(", ")),
             held.first().why.isEmpty() ? QStringLiteral("the file of bids being sent did not take it")
                                        : held.first().why,
             ending);
}

bool OutcomesStillHeld() { return !savedOrHeld().isEmpty(); }

QString EndWaitsText() { return QStringLiteral("Lotwise ends once the outcomes of its bids are saved."); }

} // namespace LWSnipeManager
