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

namespace LWViewManager {

// Still to come: the record commands.
void frmAuctions::mnuCategoryAdd_Click() {}
void frmAuctions::mnuCategoryEdit_Click() {}
void frmAuctions::mnuCategoryDelete_Click() {}
void frmAuctions::mnuBasketAdd_Click() {}
void frmAuctions::mnuBasketEdit_Click() {}
void frmAuctions::mnuBasketRemove_Click() {}
void frmAuctions::mnuAuctionViewWeb_Click() {}
void frmAuctions::mnuAuctionExportToXML_Click() {}
void frmAuctions::mnuAuctionExportToCSV_Click() {}
void frmAuctions::mnuAuctionAdd_Click() {}
void frmAuctions::mnuAuctionEdit_Click() {}
void frmAuctions::mnuAuctionDelete_Click() {}
void frmAuctions::mnuAuctionViewSnipe_Click() {}
void frmAuctions::mnuAuctionLocateSnipe_Click() {}
void frmAuctions::mnuAuctionUpdate_Click() {}
void frmAuctions::mnuSnipeExportToXML_Click() {}
void frmAuctions::mnuSnipeExportToCSV_Click() {}
void frmAuctions::mnuSnipeEdit_Click() {}
void frmAuctions::mnuSnipeRemove_Click() {}
void frmAuctions::mnuSnipeLocateAuction_Click() {}
void frmAuctions::mnuSnipeViewWeb_Click() {}
void frmAuctions::mnuSnipeUpdateAuction_Click() {}
void frmAuctions::mnuSnipeSendSnipe_Click() {}

} // namespace LWViewManager
