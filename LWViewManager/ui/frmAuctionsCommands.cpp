// Commands of the auctions window's menus and toolbars: categories and baskets, the record
// editors, the site's item page, updates, locating a row in the other list and exports.
// Deleting rows and sending a snipe at once live in frmAuctionsDelete.cpp.
#include "LWEditManager/SitePages.h"
#include "LWEditManager/WhereSort.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWViewManager/AuctionDrag.h"
#include "LWViewManager/ViewProcedures.h"
#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/AuctionCommands.h"
#include "LWViewManager/ui/frmAddAuction.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "LWViewManager/ui/frmBasketEdit.h"
#include "LWViewManager/ui/frmCategoryEdit.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"

#include <QSignalBlocker>
#include <QTableView>
#include <QTreeWidget>
#include <limits>

namespace LWViewManager {

using commands::tell;

namespace {

const QString kAuctionError = QStringLiteral("Watch Auction Error");

// The number a folder's key begins with ("12CAT" is category 12).
long folderIndex(const QString& key) {
    // Returns the key's leading number but throws lw::Error 6 "Overflow" both when
    // drag::FolderIndex finds no number and when the number exceeds qint32's maximum, so a key
    // without a leading number is reported the same way as one that is too large.
    const std::optional<long> index = drag::FolderIndex(key);
    if (!index || *index > std::numeric_limits<qint32>::max())
        throw lw::Error(6, QStringLiteral("Overflow"), QStringLiteral("LWViewManager"));
    return *index;
}

// Narrows further for category records: "40000CAT" yields 40000, which passes folderIndex but
// exceeds qint16's 32767, so it throws the same "Overflow" error instead of wrapping to a negative
// index.
qint16 categoryIndex(const QString& key) {
    const long index = folderIndex(key);
    if (index > std::numeric_limits<qint16>::max())
        throw lw::Error(6, QStringLiteral("Overflow"), QStringLiteral("LWViewManager"));
    return static_cast<qint16>(index);
}

// True when the parameterised query on WatchAuctions returns at least one row for the item, i.e.
// the recordset is not at Eof straight away.
bool auctionExists(const QString& item) {
    return !mMain::RequireConnection()
                ->Execute(QStringLiteral("SELECT WAuc_Item FROM WatchAuctions WHERE WAuc_Item = ?"), {item}, nullptr,
                          lw::ado::adCmdText)
                ->Eof();
}

} // namespace

// Both "Update All Auctions" items: the scheduler runs the watched-auction update; the lists
// show its results at their next re-query.
void frmAuctions::UpdateAllAuctions() {
    // Without a linker nothing runs and nothing is reported, unlike updateAuction, which raises
    // error 91 for the same case.
    if (LWTypeLibrary::cLinker* linker = mMain::Linker())
        linker->ExecuteProcess(QStringLiteral("WATCHAUCTIONUPDATE"));
}

// Any Kind other than "WatchAuction" reads the snipes list.
std::optional<AuctionRowKey> frmAuctions::ChosenRow(const QString& Kind) const {
    const bool auctions = Kind == QLatin1String("WatchAuction");
    const QTableView* view = auctions ? m_lvwAuctions : m_lvwSnipes;
    const AuctionListModel* model = auctions ? m_auctionRows : m_snipeRows;
    const QModelIndex current = view->currentIndex();
    // The current row counts only while it is selected. With rows 2 and 5 selected and row 5
    // current, row 5 is chosen; with row 3 current but unselected, the first key SelectedKeys
    // returns is chosen instead.
    if (current.isValid() && view->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return model->KeyOf(current.row());
    const QList<AuctionRowKey> selected = SelectedKeys(Kind);
    if (selected.isEmpty())
        return std::nullopt;
    return selected.first();
}

cAuctionGridPtr frmAuctions::selectedFolder() const {
    const QList<QTreeWidgetItem*> nodes = m_tree->selectedItems();
    // The folder key lives in column 0's Qt::UserRole data of the first selected node; with no
    // selection the result is null without a lookup.
    return nodes.isEmpty() ? nullptr : FolderByKey(m_folders, nodes.first()->data(0, Qt::UserRole).toString());
}

QTreeWidgetItem* frmAuctions::folderNode(const QString& key) const {
    // QTreeWidgetItemIterator visits every node, children included, so the first node whose key
    // matches wins wherever it sits in the tree.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

// Choosing the node here is no click on it (no sound, no re-query, no change of toolbar):
// the caller re-queries once itself.
void frmAuctions::selectFolderNode(const QString& key) {
    if (QTreeWidgetItem* node = folderNode(key)) {
        // Blocks the tree's signals only for this scope, so setting the current item fires none of
        // the selection handlers.
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(node);
    }
}

void frmAuctions::mnuCategoryAdd_Click() { frmCategoryEdit::AddCategory(); }

void frmAuctions::mnuCategoryEdit_Click() {
    const cAuctionGridPtr folder = selectedFolder();
    // Any folder that is not a category (or no selection) leaves the command silently without a
    // message.
    if (!folder || !folder->IsCategory)
        return;
    try {
        frmCategoryEdit::EditCategory(categoryIndex(folder->Key));
    } catch (const std::exception& e) {
        tell(commands::ErrorText(e), QStringLiteral("Category Error"));
    }
}

void frmAuctions::mnuCategoryDelete_Click() { deleteFolder(false); }

void frmAuctions::mnuBasketAdd_Click() { frmBasketEdit::AddBasket(); }

void frmAuctions::mnuBasketEdit_Click() {
    const cAuctionGridPtr folder = selectedFolder();
    // As with categories, only a basket folder is edited; its key's number goes to EditBasket
    // unnarrowed (qint32 range).
    if (!folder || !folder->IsBasket)
        return;
    try {
        frmBasketEdit::EditBasket(folderIndex(folder->Key));
    } catch (const std::exception& e) {
        tell(commands::ErrorText(e), QStringLiteral("Basket Error"));
    }
}

void frmAuctions::mnuBasketRemove_Click() { deleteFolder(true); }

void frmAuctions::deleteFolder(bool basket) {
    const cAuctionGridPtr folder = selectedFolder();
    if (!folder || !(basket ? folder->IsBasket : folder->IsCategory))
        return;
    // The folder's heading on one line and the question on the next; any answer but Yes cancels
    // before any record is touched.
    const QString question = folder->Heading + QStringLiteral("\r\n") +
                             (basket ? QStringLiteral("Are you sure you want to delete this Basket?")
                                     : QStringLiteral("Are you sure you want to delete this Category?"));
    if (lw::Prompter::instance().message(question, QStringLiteral("Delete Confirmation"), lw::PromptButtons::YesNo,
                                         lw::PromptIcon::Question) != lw::PromptAnswer::Yes)
        return;
    try {
        // Only Index is set before Delete, so the record is removed by its number alone, taken
        // from the folder key.
        if (basket) {
            cBasket record;
            record.Index = folderIndex(folder->Key);
            record.Delete();
        } else {
            cCategory record;
            record.Index = categoryIndex(folder->Key);
            record.Delete();
        }
    } catch (const std::exception& e) {
        tell(commands::ErrorText(e),
             basket ? QStringLiteral("Basket Delete Error") : QStringLiteral("Category Delete Error"));
        // After a failed delete the tree and lists are left as they were.
        return;
    }
    // A deleted basket always moves the snipe list back to AllSnipes, whether or not it showed
    // that basket; a deleted category resets the auction list only when it was the one shown.
    if (basket) {
        CurrentSnipeFolder = QStringLiteral("AllSnipes");
        BuildFolderTree();
        RefreshRecords();
    } else {
        BuildFolderTree();
        // A list left on the folder that has gone would fail its next re-query.
        if (CurrentAuctionFolder == folder->Key) {
            CurrentAuctionFolder = QStringLiteral("AllAuctions");
            RefreshRecords();
        }
    }
}

void frmAuctions::mnuAuctionAdd_Click() {
    frmAddAuction* dialog = findChild<frmAddAuction*>();
    // A visible add-auction dialog already parented here is reused; a hidden one or none leads to
    // a new dialog owned by this window.
    if (!dialog || !dialog->isVisible())
        dialog = new frmAddAuction(this);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// The editor of `kind` on the chosen auction, filtered on `field`: the watched-auction editor
// on its row, or the snipe editor on its snipes (without one it offers to add one).
void frmAuctions::editChosenAuction(const QString& field, const QString& kind) {
    // Always takes the auctions list's chosen row, also when opening the snipe editor from
    // mnuAuctionViewSnipe.
    const std::optional<AuctionRowKey> row = ChosenRow(QStringLiteral("WatchAuction"));
    if (!row)
        return;
    try {
        const QString item = commands::ItemOf(*row);
        // A row still shown after its auction left the database is reported with kRowNotFound and
        // the item number before any editor opens.
        if (!auctionExists(item))
            throw lw::Error(lw::ado::err::kRowNotFound,
                            QStringLiteral("Auction %1 is no longer in the database.").arg(item));
        Editor().EditRecords(LWEditManager::WhereEquals({{field, item}}), kind, mMain::Connection(), -1);
    } catch (const std::exception& e) {
        tell(commands::ErrorText(e), kAuctionError);
    }
}

void frmAuctions::mnuAuctionEdit_Click() {
    editChosenAuction(QStringLiteral("WAuc_Item"), QStringLiteral("WatchAuction"));
}

void frmAuctions::mnuAuctionViewSnipe_Click() {
    editChosenAuction(QStringLiteral("Sni_Auction"), QStringLiteral("Snipe"));
}

// The snipe of the chosen row's account only: another account's snipe on the same auction is
// another row.
void frmAuctions::mnuSnipeEdit_Click() {
    const std::optional<AuctionRowKey> row = ChosenRow(QStringLiteral("Snipe"));
    if (!row)
        return;
    try {
        cSnipe snipe;
        // The snipe is loaded by item and the row's account; the filter then uses the loaded
        // snipe's Auction and Bidder, so the editor opens on exactly that one snipe.
        if (!snipe.Load(commands::ItemOf(*row), row->account))
            throw commands::SnipeGone(*row);
        Editor().EditRecords(LWEditManager::WhereEquals({{QStringLiteral("Sni_Auction"), snipe.Auction},
                                                         {QStringLiteral("Sni_Bidder"), snipe.Bidder}}),
                             QStringLiteral("Snipe"), mMain::Connection(), -1);
    } catch (const std::exception& e) {
        tell(commands::ErrorText(e), commands::kSnipeError);
    }
}

void frmAuctions::viewOnSite(const QString& kind) {
    const std::optional<AuctionRowKey> row = ChosenRow(kind);
    if (!row)
        return;
    try {
        // The URL is built before the linker is checked, so a failing item number is still
        // reported, while a missing linker opens nothing and says nothing.
        const QString url = LWEditManager::SitePages::ItemPageUrl(commands::ItemOf(*row));
        if (LWTypeLibrary::cLinker* linker = mMain::Linker())
            linker->Navigate(url);
    } catch (const std::exception& e) {
        tell(commands::ErrorText(e), kind == QLatin1String("Snipe") ? commands::kSnipeError : kAuctionError);
    }
}

void frmAuctions::mnuAuctionViewWeb_Click() { viewOnSite(QStringLiteral("WatchAuction")); }
void frmAuctions::mnuSnipeViewWeb_Click() { viewOnSite(QStringLiteral("Snipe")); }

void frmAuctions::updateAuction(const QString& kind) {
    const std::optional<AuctionRowKey> row = ChosenRow(kind);
    if (!row)
        return;
    const bool snipes = kind == QLatin1String("Snipe");
    try {
        const QString item = commands::ItemOf(*row);
        // An update needs the download manager; without it the failure is reported with error 91
        // and the item number.
        if (!mMain::Linker())
            throw lw::Error(91, QStringLiteral("Auction %1 cannot be updated: the program's download manager is not "
                                               "there.")
                                    .arg(item));
        if (snipes) {
            // A snipe row is reloaded by item and account so the update request goes through that
            // stored snipe; a vanished snipe is reported as SnipeGone.
            cSnipe snipe;
            if (!snipe.Load(item, row->account))
                throw commands::SnipeGone(*row);
            snipe.RequestAuctionUpdate();
        } else {
            cWatchAuction auction;
            // A watched auction needs only its item set to request the update.
            auction.Auction = item;
            auction.RequestAuctionUpdate();
        }
    } catch (const std::exception& e) {
        tell(commands::ErrorText(e), snipes ? commands::kSnipeError : kAuctionError);
    }
}

void frmAuctions::mnuAuctionUpdate_Click() { updateAuction(QStringLiteral("WatchAuction")); }
void frmAuctions::mnuSnipeUpdateAuction_Click() { updateAuction(QStringLiteral("Snipe")); }

void frmAuctions::mnuAuctionLocateSnipe_Click() {
    const std::optional<AuctionRowKey> row = ChosenRow(QStringLiteral("WatchAuction"));
    if (!row)
        return;
    const QString item = row->auction;
    // One change of folder, heard once and re-queried once; the list that shows the row
    // found keeps its own toolbar.
    mMain::PlaySound(QStringLiteral("click.wav"));
    // The node is selected quietly, the folder set and the list re-queried once, so the row is
    // searched for among freshly queried AllSnipes rows.
    selectFolderNode(QStringLiteral("AllSnipes"));
    CurrentSnipeFolder = QStringLiteral("AllSnipes");
    RefreshRecords();
    // Runs only after RefreshRecords, since before it the list may still show another folder.
    FindSnipe(item);
}

void frmAuctions::mnuSnipeLocateAuction_Click() {
    const std::optional<AuctionRowKey> row = ChosenRow(QStringLiteral("Snipe"));
    if (!row)
        return;
    const QString item = row->auction;
    mMain::PlaySound(QStringLiteral("click.wav"));
    // The auction list is switched to all auctions first so FindAuction can match the item number
    // against every watched auction.
    ShowAllAuctions();
    FindAuction(item);
}

// Every row of the list's current folder as the database returns it, sorted by the list's
// sort settings; not the rows or columns the list shows.
void frmAuctions::exportFolder(bool auctions, bool xml) {
    const QString key = auctions ? CurrentAuctionFolder : CurrentSnipeFolder;
    // An empty folder key or one no longer among m_folders exports nothing and asks for no file.
    if (key.isEmpty())
        return;
    const cAuctionGridPtr folder = FolderByKey(m_folders, key);
    if (!folder)
        return;
    const std::optional<QString> path = AskExportFile(xml, QString());
    // A cancelled file choice ends the command without an error.
    if (!path)
        return;
    try {
        const std::shared_ptr<lw::ado::Recordset> rows =
            SortedRows(*folder, auctions, auctions ? m_auctionTable : m_snipeTable);
        if (xml)
            SaveRecordsetXML(*rows, *path);
        else
            SaveRecordsetCSV(*rows, *path);
    } catch (const std::exception& e) {
        tell(commands::ErrorText(e), QStringLiteral("Export Error"));
    }
}

// The first flag picks the auctions list over the snipes list, the second picks XML over CSV.
void frmAuctions::mnuAuctionExportToXML_Click() { exportFolder(true, true); }
void frmAuctions::mnuAuctionExportToCSV_Click() { exportFolder(true, false); }
void frmAuctions::mnuSnipeExportToXML_Click() { exportFolder(false, true); }
void frmAuctions::mnuSnipeExportToCSV_Click() { exportFolder(false, false); }

} // namespace LWViewManager
