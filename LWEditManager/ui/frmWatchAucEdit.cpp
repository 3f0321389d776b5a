/*
 * The watched-auction editor works on one row of WatchAuctions, with every field placed in the
 * FraAucData frame. Two commands open the auction's web page and jump to the snipe editor filtered
 * on Sni_Auction. Each display records the End Time text shown then and keeps the one shown
 * before, and OnSaved compares the two to decide whether the pending snipes must be refreshed.
 * Deletion is refused while any row of Snipes still refers to the auction.
 */
#include "LWEditManager/RecordUses.h"
#include "LWEditManager/SitePages.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/AuctionEditors.h"
#include "LWEditManager/ui/EditorLayout.h"
#include "LWEditManager/ui/FnEditors.h"

#include <QLineEdit>

namespace LWEditManager {

using namespace EditorLayout;

frmWatchAucEdit::frmWatchAucEdit(QWidget* parent)
    : EditorForm(QStringLiteral("frmWatchAucEdit"), QStringLiteral("Add / Edit Watch Auction"),
                 {.tables = QStringLiteral("WatchAuctions")}, parent) {
    AddFields(
        this,
        {
            {"txtFields_1", "Auction Number",
             "Field;WAuc_Item;Num;NoDup;Auction Number;NoNull;TextBox;Auction Number given by eBay;"},
            {"txtFields_3", "Description",
             "Field;WAuc_Description;Alpha;AllowDup;Description;AllowNull;TextBox;Title or Description;"},
            {"txtFields_5", "High Bidder",
             "Field;WAuc_HighBidder;Alpha;AllowDup;High Bidder;AllowNull;TextBox;Current High Bidder;"},
            {"txtFields_10", "Seller", "Field;WAuc_Seller;Alpha;AllowDup;Seller;AllowNull;TextBox;Auction Seller;"},
            // End times are the auction site's own; the frame says so.
            {"txtFields_4", "End Time (site time)",
             "Field;WAuc_EndTime;Date;AllowDup;End Time;AllowNull;TextBox;Date and Time Auction Ends (the auction "
             "site's time);"},
            {"txtFields_7", "Last Updated",
             "Field;WAuc_LastUpdate;Date;AllowDup;Last Update;AllowNull;TextBox;Date and Time of Last Update;"},
            {"txtFields_8", "Price", "Field;WAuc_Price;Num;AllowDup;Price;AllowNull;TextBox;Current Auction Price;"},
            {"txtFields_9", "Quantity",
             "Field;WAuc_Quantity;Num;AllowDup;Quantity;AllowNull;TextBox;Quantity of Items for Sale;"},
            {"txtFields_0", "Bids",
             "Field;WAuc_Bids;Num;AllowDup;Number of Bids;AllowNull;TextBox;The number of Bids;"},
            {"txtFields_2", "Comments",
             "Field;WAuc_Comments;Alpha;AllowDup;Comments;AllowNull;TextBox;Comments on the Auction;"},
            {"cboFields_101", "Category",
             "Field;WAuc_Category;Num;AllowDup;Category;AllowNull;IndexComboBox;The Category to organize this "
             "Auction;",
             Input::List},
            {"txtFields_11", "Start Date",
             "Field;WAuc_StartDate;Date;AllowDup;Start Date;AllowNull;TextBox;Date Auction Started;"},
        },
        {"FraAucData", false});
    // The numbers match the suffixes of the date fields: txtFields_11 (Start Date), txtFields_7
    // (Last Updated) and txtFields_4 (End Time).
    AddDatePicture(this, 11, false);
    AddDatePicture(this, 7, true);
    AddDatePicture(this, 4, true);
    AddCommand(this, "cmdViewAucEBay", "Auction Webpage",
               [this] { SitePages::ShowItemPage(TextBox(this, 1)->text()); });
    // The snipe is passed the auction number currently in txtFields_1, untrimmed.
    AddCommand(this, "cmdViewWatch", "View / Create Snipe", [this] {
        Jump(QStringLiteral("Snipe"), {{QStringLiteral("Sni_Auction"), TextBox(this, 1)->text()}});
    });
}

// Returns true only when the editor was opened with a where clause, as the snipe editor's
// Watch-Auction button does by filtering on WAuc_Item.
bool frmWatchAucEdit::ShowAddMessage(const RecordSelection& selection) const { return !selection.whereSort.isEmpty(); }

void frmWatchAucEdit::OnFormLoad() {
    // Fills the Category list from every row of Categories, storing Cat_Index and showing
    // Cat_Name, because the field is an IndexComboBox over a Num column.
    FnEditors::FillIndexCombo(List(this, 101), QStringLiteral("SELECT * FROM [Categories]"),
                              QStringLiteral("Cat_Index"), QStringLiteral("Cat_Name"));
}

// Each display moves the previously shown End Time text into m_earlierEnd before taking the new
// one, so the two always hold the last two displays.
void frmWatchAucEdit::OnDisplayed() {
    m_earlierEnd = m_shownEnd;
    m_shownEnd = TextBox(this, 4)->text();
}

// An added row asks for a refresh only if it shows an end time. An edited row asks only if the two
// most recently displayed end texts differ.
void frmWatchAucEdit::OnSaved(bool added) {
    // The pending snipes are timed by the end time: a new or moved end must reach them.
    if (added ? !m_shownEnd.isEmpty() : m_shownEnd != m_earlierEnd)
        mMain::RequestProcess(QStringLiteral("REFRESHSNIPES"));
}

// Reads the stored WAuc_Item rather than the screen, so unsaved edits to the number do not change
// the check. With no item there is nothing to refuse.
QString frmWatchAucEdit::DeleteRefusal() const {
    const QString item = StoredValue(this, QStringLiteral("WAuc_Item")).toString();
    if (item.isEmpty())
        return {};
    // UsesOf runs the count with the item bound to the placeholder and picks the singular or
    // plural form. Its text is empty when no snipe uses the item.
    const RecordUses uses = UsesOf(mMain::Connection(), item,
                                   {{"SELECT COUNT(*) FROM Snipes WHERE Sni_Auction = ?", "%1 snipe", "%1 snipes"}});
    if (uses.text.isEmpty())
        return {};
    // The last argument follows the total: 1 gives "the snipe", and any other count gives "the
    // snipes".
    return QStringLiteral("The watched auction %1 cannot be deleted: %2 %3 it.  Delete %4 first.")
        .arg(item, uses.text, uses.verb(),
             uses.total == 1 ? QStringLiteral("the snipe") : QStringLiteral("the snipes"));
}

} // namespace LWEditManager
