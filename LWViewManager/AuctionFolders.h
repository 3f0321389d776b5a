#pragma once

#include "LWViewManager/AuctionRecords.h"
#include "LWViewManager/cTable.h"

#include <QList>

namespace LWViewManager {

// The folders of the auctions window's tree, in tree order: the root, the watch folder with
// all watched auctions and one folder per watch category, the snipe folder with all snipes
// and one folder per basket (the default basket included), and the trash can. A category
// folder's key is its index followed by "CAT", a basket folder's its index followed by "BAS".
QList<cAuctionGridPtr> LoadFolders();

// The folder's rows sorted as the list of its kind is set to sort (its sort column and
// direction settings). A stored sort column that the rows lack sorts on the first field. The
// time-left column of `table` sorts by the end time, as in a data view (cTable::SortPosition).
std::shared_ptr<lw::ado::Recordset> SortedRows(const cAuctionGrid& folder, bool auctions, const cTablePtr& table);

// The folder whose key is `key` exactly, or null.
cAuctionGridPtr FolderByKey(const QList<cAuctionGridPtr>& folders, const QString& key);

} // namespace LWViewManager
