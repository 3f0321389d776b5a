#include "LWProcesses/cSnipeRefresh.h"

#include "LWDataManager/cDataRoutines.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWProcesses/cSnipe.h"
#include "LWProcesses/mMain.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

namespace LWProcesses {

const QString cSnipeRefresh::ProcedureName = QStringLiteral("QSnipesToSendHour");

// The watching snipes of the user's own accounts whose auction has not ended and whose send
// time is less than an hour away (or already past). An empty number of seconds selects
// nothing.
const QString cSnipeRefresh::ProcedureText = QStringLiteral(
    "PARAMETERS eBayTime DateTime; "
    "SELECT Snipes.Sni_Auction, Snipes.Sni_Bidder, Snipes.Sni_SnipeTime, WatchAuctions.WAuc_EndTime "
    "FROM WatchAuctions INNER JOIN (Users INNER JOIN Snipes ON Users.Usr_UserName = Snipes.Sni_Bidder) "
    "ON WatchAuctions.WAuc_Item = Snipes.Sni_Auction "
    "WHERE (strftime('%s', WatchAuctions.WAuc_EndTime) - strftime('%s', :eBayTime)) < Snipes.Sni_SnipeTime + 3600 "
    "AND WatchAuctions.WAuc_EndTime > :eBayTime AND Snipes.Sni_Status = 'WATCHING'");

void cSnipeRefresh::Execute() {
    if (const auto failure = mMain::FailureOf([this] { refresh(); }))
        mMain::Context().Status(*failure);
    // Also after a refresh that got through: the scheduler's queue is free at once, and a
    // clock synchronisation the snipe check asked for does not wait for another process.
    mMain::Context().CompleteProcess(Key());
}

void cSnipeRefresh::refresh() {
    const LWTypeLibrary::ConnectionPtr connection = mMain::Context().Connection();
    if (!connection)
        throw lw::Error(91, QStringLiteral("No database connection to refresh the snipes from."),
                        QStringLiteral("LWProcesses.cSnipeRefresh"));
    if (!m_procedureEnsured) {
        using LWDataManager::cDataRoutines;
        cDataRoutines::LWEnsureProcedure(ProcedureName, ProcedureVersion, ProcedureText, connection);
        // Its failures are ignored (a full disk, a database held by another program): only a
        // query now in place counts, or no refresh of this run would find it.
        m_procedureEnsured = cDataRoutines::LWProcedureExists(ProcedureName, connection) &&
                             cDataRoutines::LWGetMetaVersion(ProcedureName, connection) >= ProcedureVersion;
    }
    // The site time the check times the bids by, to the second: a local clock set since
    // the offset was measured does not make running auctions look ended.
    QDateTime siteTime = LWParseEngine::cEBayClock::SiteNow();
    siteTime = siteTime.addMSecs(-siteTime.time().msec());
    const lw::ado::RecordsetPtr rs = connection->Execute(ProcedureName, {siteTime}, nullptr, lw::ado::adCmdStoredProc);

    const SnipeListPtr previous = mMain::PendingSnipes();
    auto list = std::make_shared<SnipeList>();
    mMain::SetPendingSnipes(list);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString auction = rs->Collect(QStringLiteral("Sni_Auction")).toString();
        const QString bidder = rs->Collect(QStringLiteral("Sni_Bidder")).toString();
        const QDateTime end = rs->Collect(QStringLiteral("WAuc_EndTime")).toDateTime();
        const qint64 seconds = rs->Collect(QStringLiteral("Sni_SnipeTime")).toLongLong();
        const QString key = cSnipe::KeyOf(auction, bidder);

        // The entry of a snipe already known is kept, so that a walk over the old list and
        // the next walk over this one see one entry: what one marks, the other sees.
        std::shared_ptr<cSnipe> entry = previous ? previous->Item(key) : nullptr;
        if (!entry) {
            entry = std::make_shared<cSnipe>();
            entry->Auction = auction;
            entry->Bidder = bidder;
        }
        if (!entry->InFlight) {
            entry->EndTime = end;
            entry->SendTime = end.addSecs(-seconds);
            entry->Busy = false; // selected, so watching: due again if it was not sent
        }
        list->TryAdd(entry, key);
    }
    rs->Close();
    mMain::SetLastRefresh(lw::Clock::instance().now());
}

} // namespace LWProcesses
