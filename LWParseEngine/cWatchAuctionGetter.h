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
// (above all one whose end time is no date) stores nothing and is reported. Nor does the
// page of another item, named by its title or by the address a redirect ended at (its query's
// "item" or its "/itm/" path), nor a page a redirect ended at whose address and title name
// no item at all: the status line says so, and the row (and the time its snipes are sent at)
// stays.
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
    void CompleteFrom(const QString& fileName, const QString& finalAddress) override;
    // A request of this auction already waiting answers for this one: nothing to say.
    void Refused(const QString& description) override;

private:
    enum class Outcome { Stored, NotStored, OtherItem };
    // `finalAddress`: where the page came from; empty when that is not known.
    Outcome parse(QString& response, const QString& finalAddress);
    bool store(const ParsedAuction& a);
    QString url() const;

    const LWTypeLibrary::cComponentContext* m_context;
    QString m_auction;
};

} // namespace LWParseEngine
