#pragma once

#include "LWParseEngine/ReaderContext.h"
#include "LWTypeLibrary/IDownloadable.h"

#include <QString>
#include <functional>

namespace LWParseEngine {

struct WonItemsResult;

// Brings the items one of the user's accounts won into Auctions (with the account as their
// bidder; new items get the default bid category), their sellers into eBayUsers and one
// purchase per item not yet booked into BidderTransactions, from the account's page of
// items bid on. The page answers a request that carries the password: it is reported only
// without it.
class cBidderAuctionGetter : public LWTypeLibrary::IDownloadable {
public:
    explicit cBidderAuctionGetter(const ReaderContext& context = EngineContext()) : m_context(&context) {}

    const QString& Bidder() const { return m_bidder; }
    void SetBidder(const QString& bidder) { m_bidder = bidder; }
    // The password the site takes in "pass", as a sign-in leaves it or as table Users keeps
    // it (protected or plain); it is opened only to build the request.
    const QString& EncPassword() const { return m_encPassword; }
    void SetEncPassword(const QString& password) { m_encPassword = password; }
    int DaysSince() const { return m_daysSince; }
    void SetDaysSince(int days) { m_daysSince = days; }

    // Called once per answer, Complete or Error, after all work and status lines.
    void SetCompleteHandler(std::function<void()> handler) { m_onComplete = std::move(handler); }

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

private:
    QString url(bool withPassword) const;
    QString plainPassword() const;
    QString masked(const QString& text) const;
    bool parse(const QString& fileName);
    void storeItems(const LWTypeLibrary::ConnectionPtr& connection, const WonItemsResult& page, int* items,
                    int* purchases);
    void raiseComplete();

    const ReaderContext* m_context;
    QString m_bidder;
    QString m_encPassword;
    int m_daysSince = 0;
    std::function<void()> m_onComplete;
};

} // namespace LWParseEngine
