#pragma once

#include "LWTypeLibrary/IProcess.h"

#include <QString>

namespace LWTypeLibrary {
class cComponentContext;
}

namespace LWParseEngine {

// The process "SNIPEBASKETUPDATE": once a basket's successfully sent snipes reach its limit
// of items or of money (measured on their maximum bids), its snipes still waiting are
// cancelled with the reason in their comments, and "REFRESHSNIPES" is requested so they are
// not sent. Stateless; a table that cannot be read is an error for the caller of Execute.
//
// Every successful bid asks for it, so it reports its own completion, also after a
// failure: the scheduler's queue would otherwise stay held by it, and the refresh and the
// clock measurement the next snipe needs would wait behind it.
class cUpdateBaskets : public LWTypeLibrary::IProcess {
public:
    cUpdateBaskets(); // of the parse engine's own context
    explicit cUpdateBaskets(const LWTypeLibrary::cComponentContext& context);

    void Execute() override;
    void Cancel() override {}
    QString Key() const override { return QStringLiteral("SNIPEBASKETUPDATE"); }
    QString Subject() const override { return LWTypeLibrary::SystemProcessesSubject; }
    QString Description() const override {
        return QStringLiteral("An internal system process to cancel snipes within baskets that have exceeded the "
                              "maximum price or number of successful snipes.");
    }
    QString Name() const override { return QStringLiteral("Snipe Basket Update"); }

    // The check before a bid of this auction and account leaves: true when its basket's
    // successes (saved, or waiting to be saved, whichever run left them) reach one of its
    // limits; its snipes still watching are then cancelled as Execute cancels them, this one
    // with them, and it must not be sent. Nothing stored for it: false.
    static bool CancelIfLimitReached(const LWTypeLibrary::cComponentContext& context, const QString& auction,
                                     const QString& bidder);

private:
    void cancelOverLimit();

    const LWTypeLibrary::cComponentContext* m_context;
};

} // namespace LWParseEngine
