// Selection, focus, copying and finding in the tree and the lists of the auctions window.
#include "LWViewManager/ui/frmAuctions.h"

namespace LWViewManager {

// Still to come.
void frmAuctions::tvwBaskets_Click() {}
void frmAuctions::ShowAuctionCommands() {}
void frmAuctions::ShowSnipeCommands() {}
void frmAuctions::mnuAuctionCopy_Click() {}
void frmAuctions::mnuAuctionCopyAll_Click() {}
void frmAuctions::mnuSnipeCopy_Click() {}
void frmAuctions::mnuSnipeCopyAll_Click() {}
void frmAuctions::FindSnipe(const QString&) {}

} // namespace LWViewManager
