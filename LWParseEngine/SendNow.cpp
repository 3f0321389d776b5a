#include "LWParseEngine/SendNow.h"

#include "LWParseEngine/ReaderStore.h"
#include "LWParseEngine/cSendGuard.h"
#include "LWParseEngine/cSnipeSender.h"
#include "LWParseEngine/cUpdateBaskets.h"
#include "LWTypeLibrary/cComponentContext.h"
#include "platform/Error.h"
#include "platform/Secrets.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

namespace LWParseEngine::SendNow {
namespace {

const QString kWatching = QStringLiteral("WATCHING");
const QString kSource = QStringLiteral("LWParseEngine.SendNow");

// The status of the stored row of the bid's auction and account; none when there is none.
std::optional<QString> StoredStatus(const SnipeBid& bid, const LWTypeLibrary::cComponentContext& context) {
    const auto rs = store::RequireConnection(context)->Execute(
        QStringLiteral("SELECT Sni_Status FROM Snipes WHERE Sni_Auction = ? AND Sni_Bidder = ?"),
        {bid.auction, bid.bidder}, nullptr, lw::ado::adCmdText);
    if (rs->Eof())
        return std::nullopt;
    return rs->Collect(0).toString();
}

} // namespace

QString Question() {
    return QStringLiteral("Warning!  Lotwise is going to send your bid to eBay!  Are you sure you want to continue?");
}

QString Title() { return QStringLiteral("Snipe Confirmation"); }

std::optional<Result> Refuse(const SnipeBid& bid) {
    if (bid.status.compare(kWatching, Qt::CaseInsensitive) != 0)
        return Result::NotWatching;
    if (cSendGuard::InFlight(bid.auction, bid.bidder))
        return Result::InFlight;
    return std::nullopt;
}

Result Send(SnipeBid& bid, const LWTypeLibrary::cComponentContext& context) {
    const std::optional<QString> stored = StoredStatus(bid, context);
    if (!stored)
        return Result::Gone;
    bid.status = *stored;
    if (const std::optional<Result> refused = Refuse(bid))
        return *refused;
    cSendGuard::Check(bid.maxBid, bid.quantity);
    // A basket whose limit is reached sends none of its snipes, whichever path asks.
    if (cUpdateBaskets::CancelIfLimitReached(context, bid.auction, bid.bidder)) {
        bid.status = QStringLiteral("CANCELLED");
        return Result::NotWatching;
    }
    // Opened now, so an account whose password cannot be read sends nothing at all; the
    // sender keeps it as stored until the confirmation is built.
    const auto refuse = [&](const QString& why) {
        return lw::Error(31010, QStringLiteral("The password of account %1 could not be read: %2").arg(bid.bidder, why),
                         kSource);
    };
    if (bid.password.isEmpty())
        throw refuse(QStringLiteral("the account has no password."));
    try {
        if (lw::unprotectSecret(bid.password).isEmpty())
            throw refuse(QStringLiteral("the account has no password."));
    } catch (const lw::Error& e) {
        if (e.source() == kSource)
            throw;
        // The failure's own text may describe the stored value; it is not passed on.
        throw refuse(QStringLiteral("the stored password cannot be opened with this user's key."));
    }
    LWTypeLibrary::cLinker* linker = context.Linker();
    if (!linker)
        throw lw::Error(91, QStringLiteral("The bid cannot be sent: the program's download manager is not there."),
                        kSource);

    auto sender = std::make_shared<cSnipeSender>(context);
    sender->SetAuction(bid.auction);
    sender->SetBidder(bid.bidder);
    sender->SetMaxBid(bid.maxBid);
    sender->SetQuantity(bid.quantity);
    sender->SetPassword(bid.password);
    context.Status(QStringLiteral("Sending Snipe Request..."));
    return cSendGuard::HandOver(sender, *linker) ? Result::HandedOver : Result::InFlight;
}

QString Refusal(Result result, const SnipeBid& bid) {
    switch (result) {
    case Result::HandedOver:
        return QString();
    case Result::NotWatching:
        return QStringLiteral("The snipe was not sent: only a snipe with the status WATCHING can be sent, since its "
                              "outcome is recorded there.  It is %1.")
            .arg(bid.status.isEmpty() ? QStringLiteral("without a status") : bid.status);
    case Result::Gone:
        return QStringLiteral("The snipe was not sent: the snipe of %1 on auction %2 no longer exists.  It was deleted "
                              "since it was shown.")
            .arg(bid.bidder, bid.auction);
    case Result::InFlight:
        return QStringLiteral("A bid of %1 on auction %2 is already on its way.  Nothing more was sent.")
            .arg(bid.bidder, bid.auction);
    }
    return QString();
}

} // namespace LWParseEngine::SendNow
