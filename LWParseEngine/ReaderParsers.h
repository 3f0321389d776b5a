#pragma once

#include "LWParseEngine/PageParsers.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The parsers of the member, bid and listing pages the readers fetch: pure functions over
// cleaned page text (mMain::CleanHtml). A parse that fails on the way keeps the rows it had
// read before the failure, with the failure beside them.
namespace LWParseEngine {

// An item number as the site writes it: digits only, up to 64 bits. The digit text the
// item columns hold, or "" when the text is no item number.
QString ItemNumberText(const QString& text);

// The longest member name the name columns hold.
inline constexpr int MaxNameLength = 50;
// Why `name` cannot be stored as a member's name: "" when it can, else the reason (empty or
// blank, longer than the columns hold, holding a tag's "<" or ">").
QString NameProblem(const QString& what, const QString& name);

// A member's e-mail address page.
struct EmailPageResult {
    // Cut: the marker is there but the page ends before the address does.
    enum Outcome { Found, NotVisible, Unexpected, Cut };
    Outcome outcome = Unexpected;
    QString address; // Found only
};
EmailPageResult ParseEmailPage(const QString& text);

// One row of a bids table: a bid of the bid history, or a winner of a Dutch auction.
struct ParsedBid {
    QString bidder;
    int rating = 0;
    double amount = 0;
    int quantity = 1;
    QDateTime bidTime; // null when the cell is no date
};
struct BidTableResult {
    bool ok = false;
    bool unknownItem = false; // the site does not know the auction (bid history only)
    QList<ParsedBid> bids;    // each with a bidder that can be stored and no negative quantity
    QStringList skipped;      // the rows that were not taken, each with why
    ParseFailure failure;
};
BidTableResult ParseBidHistoryPage(const QString& text);
BidTableResult ParseDutchWinnersPage(const QString& text);

// One row of a seller's listed items.
struct ParsedListing {
    QString item;
    QDateTime start; // null when the cell is no date
    QDateTime end;   // null when the cell is no date: the stored end stays
    double price = 0;
    QString title;      // in capitals, as the page is read
    QString highBidder; // a user name, or the site's word ("NO BIDS", "DUTCH BID")
    bool hasRating = false;
    int rating = 0;
};
struct ListingPageResult {
    bool ok = false;
    QList<ParsedListing> rows; // each with a high bidder that can be stored
    QStringList skipped;       // the rows that were not taken, each with why
    QStringList unread;        // values that did not read (the stored ones stay), each with why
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
    QDateTime end; // null when the cell is no date: the stored end stays
    double price = 0;
    bool priceRead = true; // false when the cell holds no number: the stored price stays
    int quantity = 1;
    QString seller;
};
struct WonItemsResult {
    bool ok = false;
    QList<ParsedWonItem> items; // each with a seller that can be stored
    QStringList skipped;        // the rows that were not taken, each with why
    QStringList unread;         // values that did not read (the stored ones stay), each with why
    ParseFailure failure;
};
WonItemsResult ParseWonItemsPage(const QString& text);

// --- the account pages (sign-in, blocked bidders, relisting) --------------------------

// The site's encoded password on a welcome page: the value after the first "pass=" up to
// the next "&". Empty when the page does not welcome the user or carries no such value.
QString WelcomePagePassword(const QString& text);

// The names blocked by an account after the changes: the current list (names separated by
// commas) less every removed name, or nothing when `replace`, then the added names. Names
// are compared whole and exactly, so removing "bob" leaves "bobby"; empty entries go.
QString NewBlockedBidderList(const QString& current, const QStringList& additions, const QStringList& removals,
                             bool replace);

// The new item number on a relisting's confirmation page (cleaned text): the digits after
// the first "item=" (any case) that name another item than `oldItem`. Empty when none does.
QString RelistedItemNumber(const QString& text, const QString& oldItem);

} // namespace LWParseEngine
