// libFuzzer target for the page parsers: any bytes as a downloaded page.
// Build and run with scripts/fuzz-parsers.sh (clang, address and undefined sanitizers).
#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/PageText.h"
#include "LWParseEngine/ReaderParsers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace LWParseEngine;
    QString text = mMain::PageTextFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    mMain::CleanHtml(text);
    (void)mMain::FirstNumber(text);
    (void)mMain::ToSiteDate(text.left(120));
    (void)ClassifyBidAnswer(text);
    const BidKeyResult key = ExtractBidKey(text);
    if (key.ok && key.key.trimmed().isEmpty())
        std::abort();
    const TimePageResult time = ParseTimePage(text);
    if (time.ok != time.siteTime.isValid())
        std::abort();
    const ItemPageResult item = ParseItemPage(text);
    if (item.ok && mMain::IsNoDate(item.auction.EndTime))
        std::abort(); // an end that is no date is never a success

    // The readers: whatever they read is a whole row with an item number and a name.
    const EmailPageResult email = ParseEmailPage(text);
    if (email.outcome == EmailPageResult::Found && email.address.isEmpty())
        std::abort();
    for (const BidTableResult& bids : {ParseBidHistoryPage(text), ParseDutchWinnersPage(text)}) {
        if (bids.ok == !bids.failure.step.isEmpty() && !bids.unknownItem)
            std::abort();
        for (const ParsedBid& b : bids.bids)
            if (b.bidTime.isValid() && mMain::IsNoDate(b.bidTime))
                std::abort();
    }
    const ListingPageResult listing = ParseSellerListingsPage(text);
    for (const ParsedListing& l : listing.rows)
        if (ItemNumberText(l.item) != l.item || l.price < 0)
            std::abort();
    const WonItemsResult won = ParseWonItemsPage(text);
    for (const ParsedWonItem& w : won.items)
        if (ItemNumberText(w.item) != w.item || w.quantity < 0 || w.quantity > 32767)
            std::abort();
    return 0;
}
