#pragma once

#include "LWParseEngine/ReaderContext.h"
#include "LWTypeLibrary/IDownloadable.h"

#include <QString>

namespace LWParseEngine {

// Asks the site's contact service for another member's e-mail address (the member and an
// auction that links them to the user) and keeps it in that member's row of eBayUsers; a
// member without a row is not added. The site's "not visible" is kept as "NOT VISIBLE".
// A page that is neither stores "ERROR", but only over no known address: an unexpected
// page never replaces an address read earlier.
class cEMailGetter : public LWTypeLibrary::IDownloadable {
public:
    explicit cEMailGetter(const ReaderContext& context = EngineContext()) : m_context(&context) {}

    const QString& Auction() const { return m_auction; }
    void SetAuction(const QString& auction) { m_auction = auction; }
    const QString& UserName() const { return m_userName; }
    void SetUserName(const QString& userName) { m_userName = userName; }

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

private:
    QString url() const;

    const ReaderContext* m_context;
    QString m_auction;
    QString m_userName;
};

} // namespace LWParseEngine
