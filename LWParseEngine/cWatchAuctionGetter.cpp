/*
 * Brings one auction's WatchAuctions row up to date from its item page. A finished download reads
 * the page file and passes it to parse, together with the address the request ended at. parse
 * cleans the HTML and parses the item page. It rejects the page of another item, and a redirect
 * that names no item, before anything is stored; otherwise it hands the parsed auction to store.
 * store opens the row for that item number, adding it when missing, and writes it field by field,
 * so a database error is reported against the field it broke on.
 */
#include "LWParseEngine/cWatchAuctionGetter.h"

#include "LWParseEngine/ItemNumbers.h"
#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/ReaderParsers.h"
#include "LWParseEngine/ReaderStore.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/RecordNotices.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

namespace LWParseEngine {

cWatchAuctionGetter::cWatchAuctionGetter() : cWatchAuctionGetter(mMain::Context()) {}

cWatchAuctionGetter::cWatchAuctionGetter(const LWTypeLibrary::cComponentContext& context) : m_context(&context) {}

// The address asked for; parse compares a redirect's final address with it, and each error report
// names it.
QString cWatchAuctionGetter::url() const {
    return mMain::SiteUrl(mMain::SiteHost::Item, QStringLiteral("ViewItem"), {{QStringLiteral("item"), m_auction}});
}

LWTypeLibrary::DownloadItemType cWatchAuctionGetter::ItemData() const {
    LWTypeLibrary::DownloadItemType d;
    d.Description = QStringLiteral("Get Watch Auction ") + m_auction;
    // The key is built from the item number alone, so two requests of one auction carry the same
    // key.
    d.Key = QStringLiteral("GETWATCH") + m_auction;
    d.Url = url();
    d.Priority = LWTypeLibrary::eDownloadPriorityNormal;
    return d;
}

// The download's description is dropped; the status line names only the auction.
void cWatchAuctionGetter::Error(const QString&) {
    m_context->Status(QStringLiteral("Error downloading auction ") + m_auction + u'.');
}

// A refusal that is not a duplicate request is told as a download error.
void cWatchAuctionGetter::Refused(const QString& description) {
    if (!LWTypeLibrary::IsDuplicateRequest(description))
        Error(description);
}

// Without a final address, parse takes the page as coming from the address asked for.
void cWatchAuctionGetter::Complete(const QString& fileName) { CompleteFrom(fileName, QString()); }

void cWatchAuctionGetter::CompleteFrom(const QString& fileName, const QString& finalAddress) {
    QString page = mMain::ReadPageFile(fileName, *m_context);
    switch (parse(page, finalAddress)) {
    case Outcome::Stored:
        m_context->Status(QStringLiteral("Auction ") + m_auction + QStringLiteral(" updated."));
        break;
    case Outcome::NotStored:
        m_context->Status(QStringLiteral("Auction not found or error updating auction ") + m_auction + u'.');
        break;
    // parse has already put up the status line naming both items.
    case Outcome::OtherItem:
        break; // said already
    }
}

// No address is passed, so the redirect test in parse never applies; only an item number in the
// page's own words can reject it.
bool cWatchAuctionGetter::ParseWatchAuction(QString& Response) { return parse(Response, QString()) == Outcome::Stored; }

cWatchAuctionGetter::Outcome cWatchAuctionGetter::parse(QString& Response, const QString& finalAddress) {
    QList<qsizetype> shownAmpersands;
    // Cleaning records where shown ampersands stand, which the item page parser is handed.
    mMain::CleanHtml(Response, &shownAmpersands);
    ItemPageResult page = ParseItemPage(Response, shownAmpersands);
    // The page is of the item its address names (in any form) and its title names.
    const QStringList byAddress = ItemsOfAddress(finalAddress);
    // OtherItem weighs the requested number against those from the address and the title; a
    // non-empty answer stops the update before anything is stored.
    if (const QString other = OtherItem(m_auction, QStringList(byAddress) << page.namedItem); !other.isEmpty()) {
        m_context->Status(QStringLiteral("The site answered item %1 with the page of item %2; %1 was not updated.")
                              .arg(m_auction, other));
        return Outcome::OtherItem;
    }
    // A page the site sent the request on to, which names no item at all, may be any item's.
    // One that came from the address asked for is read as it stands.
    const bool redirected = !finalAddress.isEmpty() && !SameAddress(finalAddress, url());
    // For example, a request for item 1001 that lands on a page whose address and title name no
    // item is rejected here and leaves the row unchanged.
    if (redirected && byAddress.isEmpty() && page.namedItem.isEmpty()) {
        m_context->Status(QStringLiteral("The site sent item %1 on to a page that names no item (%2); %1 was not "
                                         "updated.")
                              .arg(m_auction, finalAddress));
        return Outcome::OtherItem;
    }
    // A failure with no step named is not reported; it only counts as not stored.
    if (!page.ok) {
        if (!page.failure.step.isEmpty())
            mMain::ReportPageError(13, page.failure.description,
                                   QStringLiteral("Get Watch Auction: ") + page.failure.step, Response, url(),
                                   *m_context);
        return Outcome::NotStored;
    }
    // The row is keyed by the number asked for, not by one the page gave.
    page.auction.Item = m_auction;
    if (!store(page.auction))
        return Outcome::NotStored;
    if (!page.unread.isEmpty())
        m_context->Status(QStringLiteral("Auction %1: not read, the stored value kept: %2.")
                              .arg(m_auction, page.unread.join(QStringLiteral("; "))));
    return Outcome::Stored;
}

bool cWatchAuctionGetter::store(const ParsedAuction& a) {
    // step names the field being written, so the catch reports the one that failed; a missing
    // connection is reported under "Auction Description".
    QString step = QStringLiteral("Auction Description");
    try {
        const auto connection = m_context->Connection();
        if (!connection)
            throw lw::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."),
                            QStringLiteral("LWParseEngine"));
        lw::ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM WatchAuctions WHERE WAuc_Item = ?"), connection, lw::ado::adOpenKeyset,
                lw::ado::adLockOptimistic, lw::ado::adCmdText, {a.Item});
        // No row exists for this item: one is added carrying its number.
        const bool added = rs.Eof();
        if (added) {
            rs.AddNew();
            rs.setCollect(QStringLiteral("WAuc_Item"), a.Item);
        }
        // The description is cut to 50 characters, so a 60-character title loses its last 10.
        rs.setCollect(QStringLiteral("WAuc_Description"), a.Description.left(50));
        step = QStringLiteral("Auction Price");
        rs.setCollect(QStringLiteral("WAuc_Price"), store::Cents(a.Price));
        step = QStringLiteral("Auction Quantity");
        rs.setCollect(QStringLiteral("WAuc_Quantity"), a.Quantity);
        step = QStringLiteral("# Bids");
        rs.setCollect(QStringLiteral("WAuc_Bids"), a.Bids);
        step = QStringLiteral("Start Date");
        // An invalid start date is stored as null.
        rs.setCollect(QStringLiteral("WAuc_StartDate"), a.StartDate.isValid() ? QVariant(a.StartDate) : QVariant());
        step = QStringLiteral("Auction End Time");
        rs.setCollect(QStringLiteral("WAuc_EndTime"), a.EndTime);
        step = QStringLiteral("Auction High Bidder");
        // A name that was not read leaves the stored one as it was, which the status line in parse
        // reports.
        if (a.HighBidderRead)
            rs.setCollect(QStringLiteral("WAuc_HighBidder"), a.HighBidder);
        step = QStringLiteral("Auction Seller");
        if (a.SellerRead)
            rs.setCollect(QStringLiteral("WAuc_Seller"), a.Seller);
        step = QStringLiteral("Auction Last Updated");
        rs.setCollect(QStringLiteral("WAuc_LastUpdate"), cEBayClock().Time());
        rs.Update();
        rs.Close();
        // A new row is what the user asked for (the add-auction dialog, the browser): the open
        // lists show it. Updates of rows already listed wait for their next re-query.
        if (added)
            LWTypeLibrary::NotifyRecordsStored(QStringLiteral("WatchAuctions"));
        return true;
    } catch (const lw::Error& e) {
        // The parsed values, price with two decimals (12.5 as "12.50"), go into the report in
        // place of the page.
        const QString values = QStringList{a.Item,
                                           a.Description,
                                           QString::number(a.Price, 'f', 2),
                                           QString::number(a.Quantity),
                                           QString::number(a.Bids),
                                           a.StartDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                           a.EndTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                           a.HighBidder,
                                           a.Seller}
                                   .join(QStringLiteral(", "));
        mMain::ReportPageError(e.number(), e.description(), QStringLiteral("Watch Auction Save: ") + step, values,
                               url(), *m_context);
        return false;
    }
}

} // namespace LWParseEngine
