/*
 * Reads one listing page of a seller into Auctions and eBayUsers, then works out the user's sales
 * from what the tables hold. Complete parses the cleaned page and stores its rows in one committed
 * transaction. Only when the page parsed fully does it book sales in a second transaction and hand
 * one cDutchBiddersGetter per pending Dutch auction to the linker. Any lw::Error raised along the
 * way ends in one page-error report that carries the page text and address.
 */
#include "LWParseEngine/cSellerAuctionGetter.h"

#include "LWDataManager/Transaction.h"
#include "LWDataManager/cDataRoutines.h"
#include "LWParseEngine/ReaderParsers.h"
#include "LWParseEngine/ReaderSettings.h"
#include "LWParseEngine/ReaderStore.h"
#include "LWParseEngine/cBidHistoryGetter.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

namespace LWParseEngine {
namespace {

// The auctions of the user's own accounts; "ended" is an end before the row's own last
// update, that is, ended as of the last page that touched it.
const QString kOwnAuctions =
    QStringLiteral(" FROM Auctions INNER JOIN Users ON Auctions.Auc_Seller = Users.Usr_UserName");
// A row without a buyer's name (stored before such rows were skipped) books no sale.
const QString kEndedWithBuyer = QStringLiteral(" AND Auctions.Auc_Bidder <> ''"
                                               " AND Auctions.Auc_EndTime < Auctions.Auc_LastUpdate"
                                               " AND instr(upper(Auctions.Auc_Bidder), 'NO BID') = 0"
                                               " AND instr(upper(Auctions.Auc_Bidder), 'DUTCH BID') = 0");

} // namespace

// These are the rows kEndedWithBuyer leaves out for their "DUTCH BID" text, matched without regard
// to case: own auctions that ended as of their last update and have no SellerTransactions row yet,
// so each one drops out once its transaction is written.
QString cSellerAuctionGetter::DutchQueryText() {
    return QStringLiteral("SELECT Auctions.Auc_Item") + kOwnAuctions +
           QStringLiteral(" WHERE Auctions.Auc_Item NOT IN (SELECT STrn_Auction FROM SellerTransactions)"
                          " AND Auctions.Auc_EndTime < Auctions.Auc_LastUpdate"
                          " AND instr(upper(Auctions.Auc_Bidder), 'DUTCH BID') > 0");
}

QString cSellerAuctionGetter::url() const {
    return mMain::SiteUrl(mMain::SiteHost::Listings, QStringLiteral("ViewListedItems"),
                          {{QStringLiteral("userid"), m_seller},
                           {QStringLiteral("sort"), QStringLiteral("2")},
                           {QStringLiteral("page"), QString()},
                           {QStringLiteral("rows"), QString()},
                           {QStringLiteral("since"), QString::number(m_daysSince)}});
}

// The key names the seller alone, so a 7-day and a 30-day request for one seller carry the same
// key.
LWTypeLibrary::DownloadItemType cSellerAuctionGetter::ItemData() const {
    LWTypeLibrary::DownloadItemType d;
    d.Description = QStringLiteral("Seller Auctions: %1 (%2)").arg(m_seller).arg(m_daysSince);
    d.Key = QStringLiteral("SELLERAUCTIONS:") + m_seller;
    d.Url = url();
    d.Priority = LWTypeLibrary::eDownloadPriorityNormal;
    return d;
}

void cSellerAuctionGetter::Error(const QString&) {
    m_context->Status(QStringLiteral("Error Downloading Auctions sold by ") + m_seller + u'.');
}

void cSellerAuctionGetter::Complete(const QString& fileName) {
    m_context->Status(QStringLiteral("Parsing Auctions for Sale by ") + m_seller + QStringLiteral("..."));
    const QString text = store::CleanPage(fileName, *m_context);
    const ListingPageResult page = ParseSellerListingsPage(text);
    try {
        const auto connection = store::RequireConnection(*m_context);
        int stored = 0;
        {
            // The page's rows are one group, committed before the bookkeeping: whatever that
            // meets, they stay, as do the rows stored before a failure.
            LWDataManager::Transaction transaction(*connection);
            try {
                stored = storeRows(connection, page);
            } catch (...) {
                transaction.commit();
                throw;
            }
            transaction.commit();
        }
        // This line is reported before the parse result is checked, so the counts show even for a
        // page that then fails.
        const QString skipped =
            store::SkippedLine(QStringLiteral("Auctions for Sale by ") + m_seller, stored, page.skipped, page.unread);
        if (!skipped.isEmpty())
            m_context->Status(skipped);
        // A page that failed part-way keeps the rows already stored, but it books no sales and
        // requests no Dutch winners; it is reported as page error 13 with its step and
        // description.
        if (!page.ok) {
            mMain::ReportPageError(13, page.failure.step + QStringLiteral(": ") + page.failure.description,
                                   QStringLiteral("Parsing Auctions for Sale"), text, url(), *m_context);
            return;
        }
        m_context->Status(QStringLiteral("%1 Auctions for Sale by %2 Updated.").arg(stored).arg(m_seller));
        {
            // Bookkeeping runs only after the page's rows are committed, because its queries read
            // the Auctions rows just written.
            LWDataManager::Transaction transaction(*connection);
            bookSales(connection);
            transaction.commit();
        }
        requestDutchWinners(connection);
    } catch (const lw::Error& e) {
        mMain::ReportPageError(e.number(), e.description(), QStringLiteral("Parsing Auctions for Sale"), text, url(),
                               *m_context);
    }
}

int cSellerAuctionGetter::storeRows(const LWTypeLibrary::ConnectionPtr& connection, const ListingPageResult& page) {
    // Each row's Auc_LastUpdate is the site clock's now, which the "ended" test compares with
    // Auc_EndTime; the sell category is read once for the whole page.
    const QDateTime now = cEBayClock().Time();
    const int category = store::WholeSetting(settings::DefaultSellCat.Section(), settings::DefaultSellCat.Name(),
                                             settings::DefaultSellCat.Default(), true);
    int count = 0;
    for (const ParsedListing& l : page.rows) {
        const QVariant price = store::Cents(l.price);
        const QString title = l.title.left(50);
        // The row is updated first and inserted only when no row matched. A known item gets a new
        // description, bidder, last update and price, and a new end time unless the page gave none
        // (coalesce keeps the stored one); its seller, start and category stay as first stored.
        // The title is cut to 50 characters in both cases.
        if (store::Run(connection,
                       QStringLiteral("UPDATE Auctions SET Auc_Description = ?, Auc_Bidder = ?, "
                                      "Auc_EndTime = coalesce(?, Auc_EndTime), Auc_LastUpdate = ?, Auc_Price = ? "
                                      "WHERE Auc_Item = ?"),
                       {title, l.highBidder, store::DateValue(l.end), now, price, l.item}) == 0)
            store::Run(connection,
                       QStringLiteral("INSERT INTO Auctions (Auc_Item, Auc_Description, Auc_Seller, Auc_Bidder, "
                                      "Auc_StartDate, Auc_EndTime, Auc_LastUpdate, Auc_Price, Auc_Category) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {l.item, title, m_seller, l.highBidder, store::DateValue(l.start), store::DateValue(l.end), now,
                        price, category});
        // Only a real user name is kept: an empty bidder, or a word the page shows in place of a
        // name, adds no eBayUsers row.
        if (!l.highBidder.isEmpty() && !IsHighBidderWord(l.highBidder)) {
            store::TryRun(connection, QStringLiteral("INSERT OR IGNORE INTO eBayUsers (Bid_UserName) VALUES (?)"),
                          {l.highBidder});
            // A row without a feedback link tells no rating: the stored one stays.
            if (l.hasRating)
                store::Run(connection,
                           QStringLiteral("UPDATE eBayUsers SET Bid_FeedBackRating = ? WHERE Bid_UserName = ?"),
                           {l.rating, l.highBidder});
        }
        ++count;
    }
    return count;
}

void cSellerAuctionGetter::bookSales(const LWTypeLibrary::ConnectionPtr& connection) {
    // Each own auction gets a SellerAuctions row, and INSERT OR IGNORE lets a rerun over the same
    // auctions add nothing.
    store::Run(connection, QStringLiteral("INSERT OR IGNORE INTO SellerAuctions (SAuc_Item) SELECT Auctions.Auc_Item") +
                               kOwnAuctions);
    store::Run(connection, QStringLiteral("INSERT OR IGNORE INTO eBayUsers (Bid_UserName) SELECT DISTINCT "
                                          "Auctions.Auc_Bidder") +
                               kOwnAuctions + QStringLiteral(" WHERE Auctions.Auc_Bidder <> ''") + kEndedWithBuyer);
    // One transaction of quantity 1 is added per ended own auction that has a buyer and no
    // transaction yet. The count reported is the rows this statement added: with 3 such auctions
    // of which 1 is already booked, it reports 2.
    const long sales =
        store::Run(connection,
                   QStringLiteral("INSERT OR IGNORE INTO SellerTransactions (STrn_Auction, STrn_HighBidder, "
                                  "STrn_Quantity) SELECT Auctions.Auc_Item, Auctions.Auc_Bidder, 1") +
                       kOwnAuctions +
                       QStringLiteral(" WHERE Auctions.Auc_Item NOT IN (SELECT STrn_Auction FROM SellerTransactions)") +
                       kEndedWithBuyer);
    m_context->Status(QStringLiteral("%1 Sale Transactions for %2 Internally Generated.").arg(sales).arg(m_seller));
}

void cSellerAuctionGetter::requestDutchWinners(const LWTypeLibrary::ConnectionPtr& connection) {
    const QString name = QStringLiteral("QSellAucsDutch");
    // The view is ensured from DutchQueryText before it is read by name.
    LWDataManager::cDataRoutines::LWEnsureView(name, 1, DutchQueryText(), connection);
    QStringList items;
    // All item numbers are collected and the recordset is closed before any download is requested.
    auto rs = connection->Execute(QStringLiteral("SELECT Auc_Item FROM ") + name, {}, nullptr, lw::ado::adCmdText);
    for (; !rs->Eof(); rs->MoveNext())
        items << rs->Collect(0).toString();
    rs->Close();
    for (const QString& item : items) {
        auto getter = std::make_shared<cDutchBiddersGetter>(*m_context);
        getter->SetAuction(item);
        m_context->Status(QStringLiteral("Downloading DUTCH Bidders: ") + item);
        // Without a linker the item is announced but not handed over, and the closing count still
        // includes it.
        if (auto* linker = m_context->Linker())
            linker->DownloadRequested(getter);
    }
    m_context->Status(
        QStringLiteral("%1 Dutch Auctions Sent to Download Manager for Transaction Information.").arg(items.size()));
}

} // namespace LWParseEngine
