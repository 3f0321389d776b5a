// Fuzz target for the page parsers: any bytes as a downloaded page. Built with libFuzzer
// where the compiler has it (scripts/fuzz-parsers.sh), else as a program that replays the
// corpus (ReplayMain.cpp), which the normal build makes and CTest runs.
#include "LWParseEngine/ItemNumbers.h"
#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/PageText.h"
#include "LWParseEngine/ReaderParsers.h"
#include "LWParseEngine/TextEscapes.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace LWParseEngine;

// A promise broken: the fuzzer keeps the input that broke it.
void require(bool promise) {
    if (!promise)
        std::abort();
}

// What the name columns take: a name that is not empty or blank, of at most 50 characters,
// and holding no piece of a tag.
bool storableName(const QString& name) {
    return !name.trimmed().isEmpty() && name.size() <= 50 && !name.contains(u'<') && !name.contains(u'>');
}

bool storableItem(const QString& item) { return !item.isEmpty() && ItemNumberText(item) == item; }

void pageParsers(const QString& text) {
    (void)mMain::FirstNumber(text);
    (void)mMain::ToSiteDate(text.left(120));
    (void)ClassifyBidAnswer(text);
    const BidKeyResult key = ExtractBidKey(text);
    require(!key.ok || !key.key.trimmed().isEmpty());
    const TimePageResult time = ParseTimePage(text);
    require(time.ok == time.siteTime.isValid());
    const ItemPageResult item = ParseItemPage(text);
    require(!item.ok || !mMain::IsNoDate(item.auction.EndTime)); // an end that is no date is no success
    // A name that cannot be stored is said, and none is handed on in its place.
    const ParsedAuction& auction = item.auction;
    require(!item.ok || (auction.SellerRead ? storableName(auction.Seller) : auction.Seller.isEmpty()));
    require(!item.ok || (auction.HighBidderRead ? storableName(auction.HighBidder) : auction.HighBidder.isEmpty()));
    require(item.unread.size() == int(!auction.SellerRead) + int(!auction.HighBidderRead) || !item.ok);
    // Nothing a user cannot read is handed on to be stored.
    for (const QString& shown : {auction.Description, auction.Seller, auction.HighBidder})
        require(!item.ok || shown == TextEscapes::WithoutControls(shown));
    // An item number is named by its digits, without leading zeros.
    const QStringList named = ItemsNamedIn(text) << item.namedItem << BidFormItem(text);
    for (const QString& number : named)
        require(number.isEmpty() || number == ItemDigits(number));
}

// The readers: every row they hand on to be stored has an item number and a name the
// columns hold; what they could not take is said, not stored.
void readerParsers(const QString& text) {
    const EmailPageResult email = ParseEmailPage(text);
    require(email.outcome != EmailPageResult::Found || !email.address.isEmpty());
    require(email.outcome == EmailPageResult::Found || email.address.isEmpty());
    for (const BidTableResult& bids : {ParseBidHistoryPage(text), ParseDutchWinnersPage(text)}) {
        require(bids.ok != !bids.failure.step.isEmpty() || bids.unknownItem);
        for (const ParsedBid& b : bids.bids) {
            require(storableName(b.bidder) && b.quantity >= 0);
            require(!b.bidTime.isValid() || !mMain::IsNoDate(b.bidTime));
        }
    }
    const ListingPageResult listing = ParseSellerListingsPage(text);
    for (const ParsedListing& l : listing.rows)
        require(storableItem(l.item) && storableName(l.highBidder) && l.price >= 0 &&
                (!l.end.isValid() || !mMain::IsNoDate(l.end)));
    const WonItemsResult won = ParseWonItemsPage(text);
    for (const ParsedWonItem& w : won.items)
        require(storableItem(w.item) && storableName(w.seller) && w.quantity >= 0 && w.quantity <= 32767);
}

// Sign-in, blocked bidders and relisting.
void accountPages(const QString& text) {
    const QString encoded = WelcomePagePassword(text);
    require(!encoded.contains(u'&'));
    require(encoded.isEmpty() || mMain::FoldAscii(text).contains(QLatin1String("welcome to ebay!")));

    // The form's list, names removed, and names added (which never hold a comma).
    const QStringList words = text.left(400).split(u'|');
    const QStringList removals = words.mid(1, 3);
    QStringList additions = words.mid(4), added;
    for (QString& name : additions)
        added << name.remove(u',').trimmed();
    for (bool replace : {false, true}) {
        const QString list = NewBlockedBidderList(words.value(0), additions, removals, replace);
        for (const QString& name : list.isEmpty() ? QStringList() : list.split(u',')) {
            require(!name.isEmpty() && name == name.trimmed());
            // A removed name stays only when it is added again.
            require(!removals.contains(name) || added.contains(name));
        }
    }

    const QString old = QStringLiteral("1001");
    const QString relisted = RelistedItemNumber(text, old);
    require(relisted != old);
    for (QChar c : relisted)
        require(c >= u'0' && c <= u'9');
    const QString item = ItemNumberText(relisted);
    require(item.isEmpty() || storableItem(item));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString text = mMain::PageTextFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    mMain::CleanHtml(text);
    pageParsers(text);
    readerParsers(text);
    accountPages(text);
    return 0;
}
