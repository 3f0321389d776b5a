#pragma once

#include "LWViewManager/AuctionRecords.h"

#include <QList>

namespace LWViewManager {

// The folders of the auctions window's tree, in tree order: the root, the watch folder with
// all watched auctions and one folder per watch category, the snipe folder with all snipes
// and one folder per basket (the default basket included), and the trash can. A category
// folder's key is its index followed by "CAT", a basket folder's its index followed by "BAS".
QList<cAuctionGridPtr> LoadFolders();

// The folder whose key is `key` exactly, or null.
cAuctionGridPtr FolderByKey(const QList<cAuctionGridPtr>& folders, const QString& key);

} // namespace LWViewManager
