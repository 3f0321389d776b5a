/*
 * Keeps, for the whole process, one claim number per auction-and-bidder pair of a bid on its way.
 * HandOver checks the bid, claims the pair with the next number and hands the sender over.
 * InFlight reads the table, and Release removes a pair only while it still holds the sender's own
 * number.
 */
#include "LWParseEngine/cSendGuard.h"

#include "LWParseEngine/cSnipeSender.h"
#include "LWTypeLibrary/NumberText.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"

#include <QHash>

namespace LWParseEngine {
namespace {

struct Claims {
    QHash<QString, quint64> byPair; // auction and bidder -> the claim of the sender in flight
    // Claim numbers start at 1 and are never reused, not even after ResetForTesting, so a sender's
    // 0 means it holds no claim.
    quint64 last = 0;
};

// Never destroyed: a sender let go at the end of the run still finds it.
Claims& claims() {
    static Claims* c = new Claims;
    return *c;
}

// A newline joins the two, so auction "12" with bidder "3x" and auction "123" with bidder "x" stay
// apart, unless a name itself holds a newline.
QString pairOf(const QString& auction, const QString& bidder) { return auction + u'\n' + bidder; }

} // namespace

QString cSendGuard::Unsendable(double maxBid, int quantity) {
    if (quantity < 1)
        return QStringLiteral("A bid for %1 items cannot go out: a bid is for at least 1 item.").arg(quantity);
    const std::optional<qint64> cents = LWTypeLibrary::MoneyCents(maxBid);
    if (!cents)
        return QStringLiteral("A maximum bid of %1 cannot go out: the site takes no such amount.")
            .arg(LWTypeLibrary::PlainNumberText(maxBid, 15));
    if (*cents <= 0)
        return QStringLiteral("A maximum bid of %1 cannot go out: in whole cents it comes to %2.")
            .arg(LWTypeLibrary::PlainNumberText(maxBid, 15), cSnipeSender::AmountText(maxBid));
    return QString();
}

void cSendGuard::Check(double maxBid, int quantity) {
    const QString why = Unsendable(maxBid, quantity);
    if (!why.isEmpty())
        throw lw::Error(UnsendableBid, why, QStringLiteral("cSendGuard"));
}

bool cSendGuard::HandOver(const std::shared_ptr<cSnipeSender>& sender, LWTypeLibrary::cLinker& linker) {
    if (!sender)
        return false;
    Check(sender->MaxBid(), sender->Quantity());
    const QString pair = pairOf(sender->Auction(), sender->Bidder());
    Claims& c = claims();
    if (c.byPair.contains(pair))
        return false;
    sender->m_claim = ++c.last;
    c.byPair.insert(pair, sender->m_claim);
    linker.DownloadRequested(sender);
    return true;
}

bool cSendGuard::InFlight(const QString& auction, const QString& bidder) {
    return claims().byPair.contains(pairOf(auction, bidder));
}

void cSendGuard::Release(cSnipeSender& sender) {
    if (sender.m_claim == 0)
        return;
    Claims& c = claims();
    const QString pair = pairOf(sender.Auction(), sender.Bidder());
    // After ResetForTesting, another sender may claim 2 where this one held 1, and that claim is
    // left alone. value() gives 0 for an absent pair, which matches no held claim.
    if (c.byPair.value(pair) == sender.m_claim)
        c.byPair.remove(pair);
    sender.m_claim = 0;
}

void cSendGuard::ResetForTesting() { claims().byPair.clear(); }

} // namespace LWParseEngine
