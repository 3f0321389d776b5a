/*
 * Downloads one account's page of items bid on and stores what it lists. ItemData builds the
 * request with the opened password. Complete hands the saved page to parse, which reads it with
 * ParseWonItemsPage, writes every item inside one transaction through storeItems, then tells the
 * counts in status lines. Page errors are reported with the password masked out of description and
 * text, and with the address built without it. Error and Complete both end in raiseComplete, so
 * the handler runs once per answer whether or not anything was stored.
 */
#include "LWParseEngine/cBidderAuctionGetter.h"

#include "LWDataManager/Transaction.h"
#include "LWParseEngine/ReaderParsers.h"
#include "LWParseEngine/ReaderSettings.h"
#include "LWParseEngine/ReaderStore.h"
#include "LWParseEngine/cEBayClock.h"
#include "platform/Error.h"
#include "platform/Secrets.h"
#include "platform/ado/Connection.h"

namespace LWParseEngine {

// Opened fresh on each call, so the plain password is never held in a member.
QString cBidderAuctionGetter::plainPassword() const {
    try {
        return lw::unprotectSecret(m_encPassword);
    } catch (...) {
        return {}; // a value that does not open signs in as no one
    }
}

// Hides the opened password wherever it appears in the text; page text, error descriptions and
// skip lines all pass through here before they are shown or reported.
QString cBidderAuctionGetter::masked(const QString& text) const { return mMain::Masked(text, plainPassword()); }

// With withPassword false the address is the same but pass is empty, which is the form used in
// reports. The three sort fields are fixed at 3, and dayssince comes from DaysSince.
QString cBidderAuctionGetter::url(bool withPassword) const {
    const QString url = mMain::SiteUrl(mMain::SiteHost::BidderItems, QStringLiteral("MyeBayItemsBiddingOn"),
                                       {{QStringLiteral("userid"), m_bidder},
                                        {QStringLiteral("pass"), withPassword ? plainPassword() : QString()},
                                        {QStringLiteral("first"), QStringLiteral("default")},
                                        {QStringLiteral("sellerSort"), QStringLiteral("3")},
                                        {QStringLiteral("bidderSort"), QStringLiteral("3")},
                                        {QStringLiteral("watchSort"), QStringLiteral("3")},
                                        {QStringLiteral("dayssince"), QString::number(m_daysSince)}},
                                       QStringLiteral("/aw-cgi/ebayISAPI.dll"));
    return url;
}

LWTypeLibrary::DownloadItemType cBidderAuctionGetter::ItemData() const {
    LWTypeLibrary::DownloadItemType d;
    d.Description = QStringLiteral("Bidder Auctions: %1 (%2)").arg(m_bidder).arg(m_daysSince);
    // The key carries only the bidder, so two requests for the same account share one key whatever
    // their day count.
    d.Key = QStringLiteral("GETBIDDERAUCTIONS:") + m_bidder;
    d.Url = url(true);
    d.Priority = LWTypeLibrary::eDownloadPriorityNormal;
    return d;
}

void cBidderAuctionGetter::Error(const QString&) {
    m_context->Status(QStringLiteral("Error Downloading Auctions") + m_bidder + QStringLiteral(" has won."));
    raiseComplete();
}

void cBidderAuctionGetter::Complete(const QString& fileName) {
    if (!parse(fileName))
        m_context->Status(QStringLiteral("Error Updating Auctions ") + m_bidder + QStringLiteral(" Won."));
    raiseComplete();
}

void cBidderAuctionGetter::raiseComplete() {
    if (m_onComplete)
        m_onComplete();
}

bool cBidderAuctionGetter::parse(const QString& fileName) {
    // Read as it came; the page may echo the password, so what is shown or reported of it
    // goes without it.
    const QString text = store::CleanPage(fileName, *m_context);
    // The page is parsed before the transaction opens, and storeItems runs over page.items even
    // when the parse stopped part way. The items read before the stop are therefore written.
    const WonItemsResult page = ParseWonItemsPage(text);
    int items = 0, purchases = 0;
    try {
        const auto connection = store::RequireConnection(*m_context);
        LWDataManager::Transaction transaction(*connection);
        try {
            storeItems(connection, page, &items, &purchases);
        } catch (...) {
            transaction.commit(); // the rows stored before the failure stay
            throw;
        }
        transaction.commit();
    } catch (const lw::Error& e) {
        mMain::ReportPageError(e.number(), masked(e.description()), QStringLiteral("Get Bidder Auctions"), masked(text),
                               url(false), *m_context);
        return false;
    }
    // This line is shown before the parse outcome is judged, so skipped and unread rows are told
    // even for a page that then counts as failed.
    const QString skipped =
        store::SkippedLine(QStringLiteral("Auctions %1 Bidding on").arg(m_bidder), items, page.skipped, page.unread);
    if (!skipped.isEmpty())
        m_context->Status(masked(skipped));
    // This is checked only after storing: the items read before the parse failed are already in
    // the database, yet the answer counts as failed and no count lines follow.
    if (!page.ok) {
        mMain::ReportPageError(13, masked(page.failure.step + QStringLiteral(": ") + page.failure.description),
                               QStringLiteral("Get Bidder Auctions"), masked(text), url(false), *m_context);
        return false;
    }
    m_context->Status(QStringLiteral("%1 Auctions %2 Bidding on Updated.").arg(items).arg(m_bidder));
    m_context->Status(QStringLiteral("%1 Purchases by %2 Added to Database.").arg(purchases).arg(m_bidder));
    return true;
}

void cBidderAuctionGetter::storeItems(const LWTypeLibrary::ConnectionPtr& connection, const WonItemsResult& page,
                                      int* items, int* purchases) {
    // One site time is used for every row of this page, so all its items share one Auc_LastUpdate.
    const QDateTime now = cEBayClock().Time();
    // The category is used only for items inserted new; the UPDATE below leaves an existing item's
    // category as it is.
    const int category = store::WholeSetting(settings::DefaultBidCat.Section(), settings::DefaultBidCat.Name(),
                                             settings::DefaultBidCat.Default(), false);
    for (const ParsedWonItem& w : page.items) {
        store::TryRun(connection, QStringLiteral("INSERT INTO eBayUsers (Bid_UserName) VALUES (?)"), {w.seller});
        // Titles are cut to 50 characters before they go into Auc_Description.
        const QString title = w.title.left(50);
        // A price the parser could not read goes in as NULL, which the coalesce below turns into
        // keeping the stored price. For example, an unread price on a known item leaves Auc_Price
        // unchanged.
        const QVariant price = w.priceRead ? QVariant(store::Cents(w.price)) : QVariant();
        // The code updates first and inserts only when no row has the item. An existing row keeps
        // its seller and category, gets this account as bidder, and keeps its end time and price
        // when the page gave none.
        if (store::Run(connection,
                       QStringLiteral("UPDATE Auctions SET Auc_Description = ?, Auc_Bidder = ?, "
                                      "Auc_EndTime = coalesce(?, Auc_EndTime), Auc_LastUpdate = ?, "
                                      "Auc_Price = coalesce(?, Auc_Price) WHERE Auc_Item = ?"),
                       {title, m_bidder, store::DateValue(w.end), now, price, w.item}) == 0)
            store::Run(connection,
                       QStringLiteral("INSERT INTO Auctions (Auc_Item, Auc_Description, Auc_Seller, Auc_Bidder, "
                                      "Auc_EndTime, Auc_Category, Auc_LastUpdate, Auc_Price) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {w.item, title, w.seller, m_bidder, store::DateValue(w.end), category, now, price});
        // The item count rises for every listed item, whether updated or inserted. The purchase
        // insert after it ignores a row that conflicts with a stored one, so Run adds 0 and
        // reading a page again counts only new purchases.
        ++*items;
        *purchases += int(store::Run(connection,
                                     QStringLiteral("INSERT OR IGNORE INTO BidderTransactions (BTrn_Auction, "
                                                    "BTrn_Bidder, BTrn_Quantity) VALUES (?, ?, ?)"),
                                     {w.item, m_bidder, w.quantity}));
    }
}

} // namespace LWParseEngine
