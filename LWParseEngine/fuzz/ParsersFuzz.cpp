// libFuzzer target for the page parsers: any bytes as a downloaded page.
// Build and run with scripts/fuzz-parsers.sh (clang, address and undefined sanitizers).
#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/PageText.h"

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
    return 0;
}
