#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The parsers of the pages the engine reads, as pure functions over cleaned page text
// (mMain::CleanHtml). They never touch files, settings or the database.
namespace LWParseEngine {

// A parse that failed on the way: which step, and why. An empty step means the page was
// simply not the expected one (the caller shows its "unexpected page" text).
struct ParseFailure {
    QString step;
    QString description;
};

// The official time page: the site's wall-clock time it shows.
struct TimePageResult {
    bool ok = false;
    QDateTime siteTime;
    ParseFailure failure;
    QString processed; // the text as far as the parse got, for the error report
};
TimePageResult ParseTimePage(const QString& text);

// The bid form: the one-time key that the confirmation must carry.
struct BidKeyResult {
    bool ok = false;
    QString key;
    QString comment;     // the outcome text when the key was not found
    QString description; // set when the page could not be read as a form
};
BidKeyResult ExtractBidKey(const QString& text);

// The bid confirmation's answer.
struct BidAnswerResult {
    bool success = false;
    QString comment;
    bool judged = true; // false: the page said nothing the outcome could be told by
};
BidAnswerResult ClassifyBidAnswer(const QString& text);

inline const QString NoBidsMarker = QStringLiteral("NO BIDS");
inline const QString DutchAuctionMarker = QStringLiteral("DUTCH AUCTION");
inline const QString UnknownBidderMarker = QStringLiteral("UNKNOWN");

// What an item page says about its auction.
struct ParsedAuction {
    QString Item;
    double Price = 0;
    QString Description; // the title, the seller and the high bidder as the page shows them
    int Quantity = 0;
    int Bids = 0;
    QDateTime StartDate; // null when the page's text is no date
    QDateTime EndTime;
    QString Seller;
    QString HighBidder;
    // False when the page's name could not be stored (empty, too long, markup): the stored
    // one stays.
    bool SellerRead = true;
    bool HighBidderRead = true;
};
struct ItemPageResult {
    bool ok = false;
    ParsedAuction auction;
    ParseFailure failure; // empty step: not an item page (the site's error page)
    QStringList unread;   // values that did not read (the stored ones stay), each with why
    QString namedItem;    // the item number the page's title names (ItemDigits); "" when it names none
};
// `shownAmpersands`: where the cleaning decoded an "&" (CleanHtml), which the title and the
// names show as it stands.
ItemPageResult ParseItemPage(const QString& text, const QList<qsizetype>& shownAmpersands = {});

} // namespace LWParseEngine
