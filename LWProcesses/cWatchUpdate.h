#pragma once

#include "LWTypeLibrary/IProcess.h"

namespace LWProcesses {

// The process "WATCHAUCTIONUPDATE": asks for the item page of every watched auction that
// was never fetched or was last fetched before its end.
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
};

} // namespace LWProcesses
