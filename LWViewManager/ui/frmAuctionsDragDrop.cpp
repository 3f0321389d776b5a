// Drag and drop of the auctions window: rows dragged from the lists onto the folder tree and
// onto the snipes list.
#include "LWViewManager/ui/frmAuctions.h"

namespace LWViewManager {

// Still to come.
void frmAuctions::SetUpDragDrop() {}

} // namespace LWViewManager
