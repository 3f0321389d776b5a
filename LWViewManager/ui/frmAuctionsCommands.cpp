// Commands of the auctions window's menus and toolbars.
#include "LWTypeLibrary/cLinker.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/frmAuctions.h"

namespace LWViewManager {

// Both "Update All Auctions" items: the scheduler runs the watched-auction update; the lists
// show its results at their next re-query.
void frmAuctions::UpdateAllAuctions() {
    if (LWTypeLibrary::cLinker* linker = mMain::Linker())
        linker->ExecuteProcess(QStringLiteral("WATCHAUCTIONUPDATE"));
}

} // namespace LWViewManager
