/*
 * Builds the folder tree of the auctions window as one flat list of cAuctionGrid objects. Each
 * folder names its parent by key, and parents come before their children. The order is Main, the
 * watch branch with one folder per watch category, the snipe branch with one folder per basket,
 * and the trash. Category and basket folders get keys of the form "<index>CAT" and "<index>BAS",
 * and their queries filter on that index. SortedRows reads a folder's rows in the sort order saved
 * in the settings.
 */
#include "LWViewManager/AuctionFolders.h"

#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"

namespace LWViewManager {
namespace {

cAuctionGridPtr folder(const char* key, const char* heading, const char* icon, const char* interfaceName,
                       const char* parent, const QString& sql) {
    auto grid = std::make_shared<cAuctionGrid>();
    grid->Load(QString::fromLatin1(key), QString::fromLatin1(heading), QString::fromLatin1(icon),
               QString::fromLatin1(interfaceName), QString::fromLatin1(parent), sql);
    return grid;
}

} // namespace

QList<cAuctionGridPtr> LoadFolders() {
    const auto connection = mMain::RequireConnection();
    QList<cAuctionGridPtr> folders;
    folders << folder("Main", "Auctions", "foldermain", "", "", QString());
    folders << folder("WatchFolder", "Watch Auctions", "folder", "", "Main", QString());
    folders << folder("AllAuctions", "All Watch Auctions", "category1", "WatchAuction", "WatchFolder",
                      QStringLiteral("SELECT * FROM [IWatchAuctions]"));
    const auto categories =
        connection->Execute(QStringLiteral("SELECT Cat_Index,Cat_Name FROM [Categories] WHERE Cat_WatchCategory=TRUE"),
                            {}, nullptr, lw::ado::adCmdText);
    // Columns are read by position in the SELECT, so Collect(0) is the category index and
    // Collect(1) its name.
    for (; !categories->Eof(); categories->MoveNext()) {
        // The index comes from the database as a number, so the folder's query holds no text of the user's.
        const QString index = QString::number(categories->Collect(0).toLongLong());
        auto grid = std::make_shared<cAuctionGrid>();
        grid->Load(index + QStringLiteral("CAT"), categories->Collect(1).toString(), QStringLiteral("category2"),
                   QStringLiteral("WatchAuction"), QStringLiteral("WatchFolder"),
                   QStringLiteral("SELECT IWatchAuctions.*, WatchAuctions.WAuc_Category FROM WatchAuctions "
                                  "INNER JOIN IWatchAuctions ON WatchAuctions.WAuc_Item = IWatchAuctions.WAuc_Item "
                                  "WHERE WAuc_Category=") +
                       index);
        // This flag, like IsBasket below, is what makes TargetOfFolder treat the folder as a drop
        // target of its own kind.
        grid->IsCategory = true;
        folders << grid;
    }
    folders << folder("SnipeFolder", "Snipes", "folder", "", "Main", QString());
    folders << folder("AllSnipes", "All Snipes", "baskets", "Snipe", "SnipeFolder",
                      QStringLiteral("SELECT * FROM [ISnipes]"));
    const auto baskets = connection->Execute(QStringLiteral("SELECT Bas_Name, Bas_Index FROM [Baskets]"), {}, nullptr,
                                             lw::ado::adCmdText);
    for (; !baskets->Eof(); baskets->MoveNext()) {
        // The basket query lists the name first, so here the index is column 1, the reverse of the
        // categories.
        const QString index = QString::number(baskets->Collect(1).toLongLong());
        auto grid = std::make_shared<cAuctionGrid>();
        grid->Load(index + QStringLiteral("BAS"), baskets->Collect(0).toString(), QStringLiteral("basket"),
                   QStringLiteral("Snipe"), QStringLiteral("SnipeFolder"),
                   QStringLiteral("SELECT ISnipes.*, Snipes.Sni_Basket FROM ISnipes INNER JOIN Snipes ON "
                                  "(ISnipes.Sni_Bidder = Snipes.Sni_Bidder) AND (ISnipes.Sni_Auction = "
                                  "Snipes.Sni_Auction) WHERE Sni_Basket=") +
                       index);
        grid->IsBasket = true;
        folders << grid;
    }
    folders << folder("trash", "Trash Can", "trash", "", "Main", QString());
    return folders;
}

cAuctionGridPtr FolderByKey(const QList<cAuctionGridPtr>& folders, const QString& key) {
    // A linear scan that returns the first folder with the key, or null when there is none.
    for (const cAuctionGridPtr& grid : folders)
        if (grid->Key == key)
            return grid;
    return nullptr;
}

std::shared_ptr<lw::ado::Recordset> SortedRows(const cAuctionGrid& folder, bool auctions, const cTablePtr& table) {
    long sortCol = settings::ReadInt(auctions ? settings::AuctionSortCol : settings::SnipeSortCol);
    // The time-left field is empty in the rows (it is counted as shown): it sorts by the end time.
    if (table)
        sortCol = table->SortPosition(sortCol + 1) - 1;
    const bool ascending = settings::ReadBool(auctions ? settings::AuctionSortAsc : settings::SnipeSortAsc);
    try {
        return folder.rstRecords(sortCol, ascending);
    } catch (const lw::Error& e) {
        // Only an item-not-found error on a nonzero column is retried, on column 0. Other errors
        // are rethrown, and so is a failure that already occurred on column 0.
        if (e.number() != lw::ado::err::kItemNotFound || sortCol == 0)
            throw;
        return folder.rstRecords(0, ascending);
    }
}

} // namespace LWViewManager
