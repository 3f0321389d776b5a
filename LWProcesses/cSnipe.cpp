#include "LWProcesses/cSnipe.h"

#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/cSendGuard.h"
#include "LWParseEngine/cSnipeSender.h"
#include "LWParseEngine/cUpdateBaskets.h"
#include "LWProcesses/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

namespace LWProcesses {
namespace {

const QString kSource = QStringLiteral("LWProcesses.cSnipe");

// The row is looked up by both parts of its key and must still be watching: a snipe
// cancelled, moved to another account or deleted since the refresh is not sent.
const QString kRowQuery =
    QStringLiteral("SELECT Snipes.Sni_Auction, Snipes.Sni_Bidder, Snipes.Sni_MaximumBid, Snipes.Sni_Quantity, "
                   "Snipes.Sni_SnipeTime, Users.Usr_Password, WatchAuctions.WAuc_EndTime "
                   "FROM (Users INNER JOIN Snipes ON Users.Usr_UserName = Snipes.Sni_Bidder) "
                   "INNER JOIN WatchAuctions ON WatchAuctions.WAuc_Item = Snipes.Sni_Auction "
                   "WHERE Snipes.Sni_Auction = ? AND Snipes.Sni_Bidder = ? AND Snipes.Sni_Status = 'WATCHING'");

} // namespace

void cSnipe::noteHeldBack(lw::ado::Connection& connection, const QString& why) const {
    const QString text = QStringLiteral("Snipe %1 was not sent: %2").arg(Auction, why);
    mMain::Context().Status(text);
    try {
        connection.Execute(QStringLiteral("UPDATE Snipes SET Sni_SystemComments = ? WHERE Sni_Auction = ? AND "
                                          "Sni_Bidder = ? AND Sni_Status = 'WATCHING'"),
                           {text.left(99), Auction, Bidder}, nullptr, lw::ado::adCmdText);
    } catch (const std::exception&) {
        // The database cannot take it now (the reason the outcome waits): the line has told it.
    }
}

QString cSnipe::KeyOf(const QString& auction, const QString& bidder) { return auction + u'\n' + bidder; }

bool cSnipe::NearingCompletion(const QDateTime& currentTime, int warningSeconds) const {
    return SendTime.addSecs(-warningSeconds) < currentTime;
}

bool cSnipe::Complete(const QDateTime& currentTime) const { return SendTime < currentTime; }

bool cSnipe::Ended(const QDateTime& currentTime) const { return EndTime.isValid() && EndTime <= currentTime; }

cSnipe::SendResult cSnipe::SendSnipe(const QDateTime& currentTime) {
    Busy = true;
    const LWTypeLibrary::ConnectionPtr connection = mMain::Context().Connection();
    if (!connection)
        throw lw::Error(91, QStringLiteral("No database connection to read snipe %1 from.").arg(Auction), kSource);
    const lw::ado::RecordsetPtr rs = connection->Execute(kRowQuery, {Auction, Bidder}, nullptr, lw::ado::adCmdText);
    if (rs->Eof())
        return SendResult::NotWatching;
    // A bid of it is out already (its outcome not yet in the row), or a run that ended left
    // one: the site may hold it. The row and the status line say why nothing leaves.
    if (const QString why = LWParseEngine::SendingMarks::HeldBack(connection, Auction, Bidder); !why.isEmpty()) {
        noteHeldBack(*connection, why);
        return SendResult::NotWatching;
    }

    // The row may have changed since the refresh (another end time or number of seconds).
    const QDateTime end = rs->Collect(QStringLiteral("WAuc_EndTime")).toDateTime();
    const qint64 seconds = rs->Collect(QStringLiteral("Sni_SnipeTime")).toLongLong();
    if (end.isValid()) {
        EndTime = end;
        SendTime = end.addSecs(-seconds);
    }
    if (!Complete(currentTime)) {
        Busy = false;
        return SendResult::NotDue;
    }
    // Its basket may have reached a limit since the last basket update, with a success a
    // start or a tick wrote (or one still waiting): cancelled then, with the reason.
    if (LWParseEngine::cUpdateBaskets::CancelIfLimitReached(mMain::Context(), Auction, Bidder))
        return SendResult::NotWatching;

    auto sender = std::make_shared<LWParseEngine::cSnipeSender>(mMain::Context());
    sender->SetAuction(rs->Collect(QStringLiteral("Sni_Auction")).toString());
    sender->SetBidder(rs->Collect(QStringLiteral("Sni_Bidder")).toString());
    sender->SetMaxBid(rs->Collect(QStringLiteral("Sni_MaximumBid")).toDouble());
    sender->SetPassword(rs->Collect(QStringLiteral("Usr_Password")).toString());
    sender->SetQuantity(rs->Collect(QStringLiteral("Sni_Quantity")).toInt());
    sender->SetClockUnmeasured(ClockUnmeasured);
    rs->Close();

    LWTypeLibrary::cLinker* linker = mMain::Context().Linker();
    if (!linker)
        throw lw::Error(91, QStringLiteral("No relay to hand snipe %1 to.").arg(Auction), kSource);
    // A row whose bid the guard would refuse is not sent, and says so while the user can
    // still mend it; nothing is on its way.
    LWParseEngine::cSendGuard::Check(sender->MaxBid(), sender->Quantity());
    // From here on the bid may be on its way, even if the call below fails: it is never
    // handed over a second time. A bid sent meanwhile by another path ("send now") is on
    // its way as well.
    InFlight = true;
    return LWParseEngine::cSendGuard::HandOver(sender, *linker) ? SendResult::HandedOver : SendResult::SentElsewhere;
}

} // namespace LWProcesses
