#pragma once

#include "LWTypeLibrary/IDownloadable.h"

#include <QString>

namespace LWTypeLibrary {
class cComponentContext;
}

namespace LWParseEngine {

struct ParsedAuction;

// Brings one auction's row of WatchAuctions up to date from its item page: as a download
// requester (hand it to cLinker::DownloadRequested), or directly on a page's text with
// ParseWatchAuction. The row is added when missing. A page that does not parse whole
// (above all one whose end time is no date) stores nothing and is reported.
class cWatchAuctionGetter : public LWTypeLibrary::IDownloadable {
public:
    cWatchAuctionGetter(); // of the parse engine's own context
    explicit cWatchAuctionGetter(const LWTypeLibrary::cComponentContext& context);

    const QString& Auction() const { return m_auction; }
    void SetAuction(const QString& auction) { m_auction = auction; }

    // Cleans `Response` in place (the caller's text changes), parses it and stores the row.
    // True when the row was stored.
    bool ParseWatchAuction(QString& Response);

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

private:
    bool store(const ParsedAuction& a);
    QString url() const;

    const LWTypeLibrary::cComponentContext* m_context;
    QString m_auction;
};

} // namespace LWParseEngine
