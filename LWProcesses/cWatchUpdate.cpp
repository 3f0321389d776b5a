/*
 * Asks for an item-page download for each watched auction the view selects: those never updated or
 * last updated before their end. Execute runs update under FailureOf. update ensures the view,
 * collects the item numbers and passes them to a connection-test callback, which requests the
 * pages. The scheduler's queue is freed on a failure, on an empty result, or after the callback
 * ran. m_alive lets a callback arriving after the process is gone do nothing.
 */
#include "LWProcesses/cWatchUpdate.h"

#include "LWDataManager/cDataRoutines.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/cWatchAuctionGetter.h"
#include "LWProcesses/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <vector>

namespace LWProcesses {

const QString cWatchUpdate::ViewName = QStringLiteral("QWatAucsToUpdate");

// NULL needs its own test, because a comparison with NULL is never true in SQL.
const QString cWatchUpdate::ViewText = QStringLiteral(
    "SELECT WatchAuctions.* FROM WatchAuctions "
    "WHERE WatchAuctions.WAuc_LastUpdate < WatchAuctions.WAuc_EndTime OR WatchAuctions.WAuc_LastUpdate IS NULL");

void cWatchUpdate::Execute() {
    // A failure is reported here and still frees the scheduler's queue.
    if (const auto failure = mMain::FailureOf([this] { update(); })) {
        mMain::Context().Status(*failure);
        mMain::Context().CompleteProcess(Key());
    }
}

void cWatchUpdate::Cancel() {
    if (auto* linker = mMain::Context().Linker())
        linker->CancelDownloadRequested();
}

void cWatchUpdate::update() {
    const LWTypeLibrary::ConnectionPtr connection = mMain::Context().Connection();
    if (!connection)
        throw lw::Error(91, QStringLiteral("No database connection to update the watched auctions from."),
                        QStringLiteral("LWProcesses.cWatchUpdate"));
    LWDataManager::cDataRoutines::LWEnsureView(ViewName, ViewVersion, ViewText, connection);
    const lw::ado::RecordsetPtr rs = connection->Execute(ViewName, {}, nullptr, lw::ado::adCmdTable);
    if (rs->Eof()) {
        mMain::Context().Status(QStringLiteral("No Watch Auctions Needing an Update."));
        mMain::Context().CompleteProcess(Key());
        return;
    }
    std::vector<QString> items;
    // The items are copied out before Close, so the callback holds its own list and not the
    // recordset.
    for (; !rs->Eof(); rs->MoveNext())
        items.push_back(rs->Collect(QStringLiteral("WAuc_Item")).toString());
    rs->Close();
    // The connection test may still be running: the pages are asked for once it has
    // answered, and the scheduler's queue is freed then.
    LWParseEngine::cNetDetector::NetDetected([this, alive = std::weak_ptr<int>(m_alive), items](bool connected) {
        // Expired means the process was destroyed, so `this` must not be touched.
        if (alive.expired())
            return;
        // A failure here is only shown; the next line still frees the queue.
        if (const auto failure = mMain::FailureOf([&] { requestPages(connected, items); }))
            mMain::Context().Status(*failure);
        mMain::Context().CompleteProcess(Key());
    });
}

void cWatchUpdate::requestPages(bool connected, const std::vector<QString>& items) {
    // Nothing is requested without a connection, but the caller still completes the process.
    if (!connected) {
        mMain::Context().Status(QStringLiteral("Internet Not Detected.  Process Aborted."));
        return;
    }
    LWTypeLibrary::cLinker* linker = mMain::Context().Linker();
    // Without a linker it returns with no status line.
    if (!linker)
        return;
    for (const QString& item : items) {
        // Each item gets its own getter, handed to the linker one by one.
        auto getter = std::make_shared<LWParseEngine::cWatchAuctionGetter>(mMain::Context());
        getter->SetAuction(item);
        linker->DownloadRequested(getter);
    }
}

} // namespace LWProcesses
