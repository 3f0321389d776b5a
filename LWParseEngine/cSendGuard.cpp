#include "LWParseEngine/cSendGuard.h"

#include "LWParseEngine/cSnipeSender.h"
#include "LWTypeLibrary/cLinker.h"

#include <QHash>

namespace LWParseEngine {
namespace {

struct Claims {
    QHash<QString, quint64> byPair; // auction and bidder -> the claim of the sender in flight
    quint64 last = 0;
};

// Never destroyed: a sender let go at the end of the run still finds it.
Claims& claims() {
    static Claims* c = new Claims;
    return *c;
}

QString pairOf(const QString& auction, const QString& bidder) { return auction + u'\n' + bidder; }

} // namespace

bool cSendGuard::HandOver(const std::shared_ptr<cSnipeSender>& sender, LWTypeLibrary::cLinker& linker) {
    if (!sender)
        return false;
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
    if (c.byPair.value(pair) == sender.m_claim)
        c.byPair.remove(pair);
    sender.m_claim = 0;
}

void cSendGuard::ResetForTesting() { claims().byPair.clear(); }

} // namespace LWParseEngine
