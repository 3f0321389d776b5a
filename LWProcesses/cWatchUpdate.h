#pragma once

#include "LWTypeLibrary/IProcess.h"

#include <memory>
#include <vector>

namespace LWProcesses {

// The process "WATCHAUCTIONUPDATE": asks for the item page of every watched auction that
// was never fetched or was last fetched before its end. The run ends once the connection
// test has answered and the pages have been asked for.
class cWatchUpdate : public LWTypeLibrary::IProcess {
public:
    static const QString ViewName; // "QWatAucsToUpdate"
    static const QString ViewText;
    static constexpr short ViewVersion = 2;

    void Execute() override;
    // Cancels every waiting download of the program, not only this process's.
    void Cancel() override;
    QString Key() const override { return QStringLiteral("WATCHAUCTIONUPDATE"); }
    QString Subject() const override { return QStringLiteral("Auction Processes"); }
    QString Description() const override {
        return QStringLiteral("Updates Watch Auctions not yet completed and those completed but not updated since.");
    }
    QString Name() const override { return QStringLiteral("Update Watch Auctions"); }

private:
    void update();
    void requestPages(bool connected, const std::vector<QString>& items);

    // Ends with the process: a connection test that answers later finds it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace LWProcesses
