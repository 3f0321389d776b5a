#pragma once

#include <QString>
#include <optional>

namespace LWTypeLibrary {
class cComponentContext;
}

// "Send now": the bid a user sends at once, from the snipe editor or the auctions window,
// outside the snipe engine's schedule. Both go through here, and so through the one send
// guard the scheduled send uses.
namespace LWParseEngine::SendNow {

// The snipe whose bid goes out, as its row holds it.
struct SnipeBid {
    QString auction;
    QString bidder;
    double maxBid = 0;
    int quantity = 1;
    QString status;   // only a snipe still "WATCHING" is sent (Send reads the stored one)
    QString password; // as table Users keeps it (protected or plain)
};

enum class Result {
    HandedOver,  // the sender is on its way
    NotWatching, // sent, won, failed or cancelled: a second bid could cost the user money
    InFlight,    // a bid of this auction and account is already on its way
    Gone,        // the snipe was deleted since it was shown
};

// The question both commands ask before anything goes out, and its title.
QString Question();
QString Title();

// Why `bid` would not be sent (not "WATCHING", or a bid of it already on its way); none
// when it may go. Reads nothing but the bid and the send guard.
std::optional<Result> Refuse(const SnipeBid& bid);

// Reads the snipe's stored row first, through the connection of `context`: what was shown
// may be old (an editor left open while the scheduled send went out, a snipe deleted
// elsewhere), so `bid.status` becomes the stored status, and a snipe no longer stored is
// Gone. Refuses a snipe that is not "WATCHING" (its outcome is recorded only on such a row)
// and a bid already on its way; otherwise hands a sender of `context` to the send guard and
// says so on the status line. Raises lw::Error, with nothing sent, when the row cannot be
// read, the bid cannot go out as it stands (cSendGuard::Check: fewer than 1 item, or an
// amount that comes to nothing in cents), the account's password is empty or cannot be
// opened, or the component has no relay.
Result Send(SnipeBid& bid, const LWTypeLibrary::cComponentContext& context);

// Why nothing was sent, for the user; empty for HandedOver.
QString Refusal(Result result, const SnipeBid& bid);

} // namespace LWParseEngine::SendNow
