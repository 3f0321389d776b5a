#pragma once

#include <QString>
#include <memory>

namespace LWTypeLibrary {
class cLinker;
}

namespace LWParseEngine {

class cSnipeSender;

// The bids on their way, one at most per auction and bidder, for the whole process. Every
// path that sends a snipe (the scheduled send, "send now" in the snipe editor and in the
// auctions window) hands its sender over through HandOver, so an auction never gets a
// second bid from one account while the first is still on its way, whichever path asks.
//
// A pair is claimed at the hand-over and freed once the sender has recorded its outcome in
// the snipe's row, or when the sender is dropped before it asked for the confirmation (no
// bid can have gone out). A sender that asked for the confirmation and could not record
// its outcome keeps the pair claimed for the run: the row still reads "WATCHING", and
// another bid would go out twice.
//
// No path hands over a bid the site would take as nothing: one for fewer than 1 item, or
// whose maximum bid comes to 0.00 or less in the whole cents the sender writes.
//
// Used on the user-interface thread only, like the relay.
class cSendGuard {
public:
    // Error number of a bid that cannot go out as it stands.
    static constexpr long UnsendableBid = 31011;

    // Why a bid of `maxBid` for `quantity` items cannot go out; empty when it can.
    static QString Unsendable(double maxBid, int quantity);
    // Raises lw::Error UnsendableBid, saying why, for a bid that cannot go out.
    static void Check(double maxBid, int quantity);

    // Hands `sender` to `linker` (DownloadRequested) unless a bid for its auction and bidder
    // is in flight; true when handed over. A bid that cannot go out (Check) raises before
    // anything is claimed or handed over. The pair is claimed before the hand-over, so a
    // hand-over that raises leaves it claimed.
    static bool HandOver(const std::shared_ptr<cSnipeSender>& sender, LWTypeLibrary::cLinker& linker);
    static bool InFlight(const QString& auction, const QString& bidder);

    // Frees the pair of `sender` when it holds its claim (the sender's own business).
    static void Release(cSnipeSender& sender);

    // Forgets every claim (tests).
    static void ResetForTesting();
};

} // namespace LWParseEngine
