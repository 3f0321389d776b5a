#pragma once

#include "LWParseEngine/PageParsers.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The parsers of the member, bid and listing pages the readers fetch: pure functions over
// cleaned page text (mMain::CleanHtml). A parse that fails on the way keeps the rows it had
// read before the failure, with the failure beside them.
namespace LWParseEngine {

// An item number as the site writes it: digits only, up to 64 bits. The digit text the
// item columns hold, or "" when the text is no item number.
QString ItemNumberText(const QString& text);

// A member's e-mail address page.
struct EmailPageResult {
    enum Outcome { Found, NotVisible, Unexpected };
    Outcome outcome = Unexpected;
    QString address; // Found only
};
EmailPageResult ParseEmailPage(const QString& text);

// One row of a bids table: a bid of the bid history, or a winner of a Dutch auction.
struct ParsedBid {
    QString bidder;
    int rating = 0;
    float amount = 0;
    int quantity = 1;
    QDateTime bidTime; // null when the cell is no date
};
struct BidTableResult {
    bool ok = false;
    bool unknownItem = false; // the site does not know the auction (bid history only)
    QList<ParsedBid> bids;
    ParseFailure failure;
};
BidTableResult ParseBidHistoryPage(const QString& text);
BidTableResult ParseDutchWinnersPage(const QString& text);

// One row of a seller's listed items.
struct ParsedListing {
    QString item;
    QDateTime start; // null when the cell is no date
    QDateTime end;
    float price = 0;
    QString title;      // in capitals, as the page is read
    QString highBidder; // a user name, or the site's word ("NO BIDS", "DUTCH BID")
    bool hasRating = false;
    int rating = 0;
};
struct ListingPageResult {
    bool ok = false;
    QList<ParsedListing> rows;
    ParseFailure failure;
};
// The text is turned to capitals first; markers are compared exactly.
ListingPageResult ParseSellerListingsPage(const QString& text);

// True when the seller listing's high-bidder text is the site's word for no bidder.
bool IsHighBidderWord(const QString& highBidder);

// One item of the section of items won on a bidder's page.
struct ParsedWonItem {
    QString item;
    QString title;
    QDateTime end; // null when the cell is no date
    float price = 0;
    int quantity = 1;
    QString seller;
};
struct WonItemsResult {
    bool ok = false;
    QList<ParsedWonItem> items;
    ParseFailure failure;
};
WonItemsResult ParseWonItemsPage(const QString& text);

} // namespace LWParseEngine
