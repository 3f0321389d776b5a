/*
 * Builds what a user's end of the run is told about bids: those whose outcome only memory holds,
 * and those whose answer may still come. savedOrHeld first tries to save to an open connection, so
 * only what is still unsaved is named. awaitedPart and heldPart then build the two parts of the
 * question, matching bids by a lower-cased auction-and-bidder pair so that no bid is named twice.
 * The second half shows unknown outcomes left by an earlier run: TellUnknownOutcomes registers
 * tellSoon as the listener, which queues tellNow on a teller QObject so that the box opens from
 * the event loop; StopTellingUnknownOutcomes removes the listener and the object.
 */
#include "LWSnipeManager/HeldOutcomes.h"

#include "LWParseEngine/cEBayClock.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cComponentContext.h"
#include "platform/PromptEnding.h"
#include "platform/Prompter.h"
#include "platform/ado/Connection.h"

#include <QDir>
#include <QPointer>
#include <QStringList>
#include <algorithm>

namespace LWSnipeManager {
namespace {

namespace Marks = LWParseEngine::SendingMarks;

QList<Marks::Held> savedOrHeld() {
    try {
        // The save is tried only with an open connection; without one, only what memory holds is
        // returned.
        if (const auto connection = Context().Connection(); connection && connection->State() == lw::ado::adStateOpen) {
            // Told and followed up as at a tick: the program may run on while the user waits.
            Marks::WriteWaiting(Context());
            Marks::SaveBeforeEnd(connection);
        }
    } catch (const std::exception& e) {
        // What could not be saved is held as before, and said.
        qWarning("Bid outcomes could not be saved: %s", e.what());
    }
    // This is reached whether the save ran, failed or was skipped, and gives what is still held
    // afterwards.
    return Marks::HeldOnlyInMemory();
}

// Both halves are lower-cased, so "A1"/"Bob" matches "a1"/"bob". The newline keeps auction "ab"
// with bidder "c" apart from "a" with "bc".
QString pairOf(const QString& auction, const QString& bidder) { return auction.toLower() + u'\n' + bidder.toLower(); }

// The question's part for the bids whose answer is still to come; those memory alone holds
// are named with the held ones. `count` is how many it names.
QString awaitedPart(const QList<Marks::Held>& held, int* secondsLeft, qsizetype* count) {
    QStringList named;
    for (const Marks::Held& h : held)
        named << pairOf(h.auction, h.bidder);
    const QDateTime now = LWParseEngine::cEBayClock().Time();
    // Named in the order they left, whatever order the marks keep them in.
    QList<Marks::OnItsWay> awaited = AnswersAwaited();
    std::stable_sort(awaited.begin(), awaited.end(),
                     [](const Marks::OnItsWay& a, const Marks::OnItsWay& b) { return a.left < b.left; });
    QStringList bids;
    for (const Marks::OnItsWay& bid : awaited) {
        *secondsLeft = std::max(*secondsLeft, AnswerWaitSeconds - int(bid.left.secsTo(now)));
        // A bid that is also held counts for the wait but is named only in the held part.
        if (!named.contains(pairOf(bid.auction, bid.bidder)))
            bids << QStringLiteral("the bid of %1 on auction %2, sent %3 seconds ago")
                        .arg(bid.bidder, bid.auction)
                        .arg(std::max<qint64>(0, bid.left.secsTo(now)));
    }
    *count = bids.size();
    if (bids.isEmpty())
        return QString();
    if (bids.size() > 1)
        return QStringLiteral("Lotwise is waiting for the site's answers to %1.\n\nIf Lotwise ends now, those answers "
                              "are lost: the snipes are not sent again, and whether the site placed the bids can only "
                              "be seen on the site.")
            .arg(bids.join(QStringLiteral(", ")));
    return QStringLiteral("Lotwise is waiting for the site's answer to %1.\n\nIf Lotwise ends now, that answer is "
                          "lost: the snipe is not sent again, and whether the site placed the bid can only be seen "
                          "on the site.")
        .arg(bids.first());
}

QString heldPart(const QList<Marks::Held>& held) {
    if (held.isEmpty())
        return QString();
    QStringList bids;
    for (const Marks::Held& h : held)
        bids << QStringLiteral("the bid of %1 on auction %2 (%3)")
                    .arg(h.bidder, h.auction, h.status.isEmpty() ? QStringLiteral("on its way") : h.status);
    QString why;
    const QStringList kept = Marks::SpareKeptIn(&why);
    QStringList where;
    for (const QString& folder : kept)
        where << QDir::toNativeSeparators(folder);
    const QString ending =
        kept.isEmpty()
            ? QStringLiteral("If Lotwise ends now, this is lost: it could not be kept anywhere else either (%1), and "
                             "the snipe may be sent again at the next start.")
                  .arg(why)
            : QStringLiteral("If Lotwise ends now, this is kept in %1 and saved when Lotwise starts again, unless "
                             "those copies are lost first (a restart of the computer empties a runtime folder).")
                  .arg(where.join(QStringLiteral(" and ")));
    return QStringLiteral("Lotwise has not yet saved what it knows of %1: %2.\n\n%3")
        .arg(bids.join(QStringLiteral(", ")),
             held.first().why.isEmpty() ? QStringLiteral("the file of bids being sent did not take it")
                                        : held.first().why,
             ending);
}

} // namespace

QList<Marks::OnItsWay> AnswersAwaited() {
    QList<Marks::OnItsWay> bids = Marks::OnTheirWay();
    if (bids.isEmpty())
        return bids;
    // A site that sends a byte now and then keeps its read alive: the end does not wait for
    // it beyond the time a silent one is given.
    const QDateTime now = LWParseEngine::cEBayClock().Time();
    // A bid that left exactly AnswerWaitSeconds ago is no longer awaited.
    bids.removeIf([&](const Marks::OnItsWay& bid) { return bid.left.secsTo(now) >= AnswerWaitSeconds; });
    return bids;
}

QString HeldOutcomesQuestion() {
    const QList<Marks::Held> held = savedOrHeld();
    int secondsLeft = 0;
    qsizetype awaitedCount = 0;
    const QString awaited = awaitedPart(held, &secondsLeft, &awaitedCount);
    // With nothing held and nothing awaited, there is no question to ask.
    if (held.isEmpty() && awaited.isEmpty())
        return QString();
    QStringList parts;
    // The awaited part comes before the held part, and an empty part leaves no gap.
    for (const QString& part : {awaited, heldPart(held)})
        if (!part.isEmpty())
            parts << part;
    // Only the answer's time is known: saving it may wait for another program, as the status line
    // then says.
    const QString waitForAnswers =
        awaitedCount > 1 ? QStringLiteral("Wait for the answers?  Yes keeps Lotwise running until the answers have "
                                          "come, in %1 seconds at the latest, and ends it once they are saved (the "
                                          "status line says what Lotwise waits for); No ends Lotwise now.")
                         : QStringLiteral("Wait for the answer?  Yes keeps Lotwise running until the answer has "
                                          "come, in %1 seconds at the latest, and ends it once the answer is "
                                          "saved (the status line says what Lotwise waits for); No ends Lotwise "
                                          "now.");
    // Anything held asks the save question instead. With nothing held, the answer wait is shown as
    // at least 1 second, never 0, and awaitedCount above 1 picks the plural wording.
    parts << (held.isEmpty() ? waitForAnswers.arg(std::max(secondsLeft, 1))
                             : QStringLiteral("Wait until it is saved?  Yes keeps Lotwise running and ends it once it "
                                              "is saved; No ends Lotwise now."));
    return parts.join(QStringLiteral("\n\n"));
}

// Each call tries to save again through savedOrHeld. When something is still held, AnswersAwaited
// is not consulted.
bool OutcomesStillHeld() { return !savedOrHeld().isEmpty() || !AnswersAwaited().isEmpty(); }

QStringList EndWaitsFor() {
    QStringList what;
    for (const Marks::OnItsWay& bid : AnswersAwaited())
        what << QStringLiteral("answer\n") + pairOf(bid.auction, bid.bidder);
    for (const Marks::Held& h : Marks::HeldOnlyInMemory())
        what << QStringLiteral("held\n%1\n%2").arg(pairOf(h.auction, h.bidder), h.status);
    return what;
}

QString EndWaitsText() {
    const QDateTime now = LWParseEngine::cEBayClock().Time();
    QStringList waits;
    QStringList awaited;
    for (const Marks::OnItsWay& bid : AnswersAwaited()) {
        awaited << pairOf(bid.auction, bid.bidder);
        waits << QStringLiteral("the site's answer to the bid on auction %1 (due within %2 seconds)")
                     .arg(bid.auction)
                     .arg(std::max<qint64>(1, AnswerWaitSeconds - bid.left.secsTo(now)));
    }
    for (const Marks::Held& h : Marks::HeldOnlyInMemory())
        if (!awaited.contains(pairOf(h.auction, h.bidder)))
            waits << QStringLiteral("what it knows of the bid on auction %1 (%2) to be saved: %3")
                         .arg(h.auction, h.status.isEmpty() ? QStringLiteral("on its way") : h.status,
                              h.why.isEmpty() ? QStringLiteral("the file of bids being sent did not take it") : h.why);
    QString text = QStringLiteral("Lotwise ends once the outcomes of its bids are saved.");
    if (!waits.isEmpty())
        text += QStringLiteral(" It waits for ") + waits.join(QStringLiteral(", and for ")) + u'.';
    return text;
}

QString UnknownOutcomesText(const QList<Marks::Outcome>& outcomes) {
    // One outcome gets its own sentence naming the auction twice; several are listed one per line.
    if (outcomes.size() == 1)
        return QStringLiteral("When Lotwise last ended, its bid on auction %1 (account %2) was on its way to the "
                              "site, and no answer had come. Whether the site placed that bid is unknown; Lotwise "
                              "does not send it again.\n\nCheck auction %1 on the site.")
            .arg(outcomes.first().auction, outcomes.first().bidder);
    QStringList bids;
    for (const Marks::Outcome& o : outcomes)
        bids << QStringLiteral("auction %1 (account %2)").arg(o.auction, o.bidder);
    return QStringLiteral("When Lotwise last ended, its bids on these auctions were on their way to the site, and "
                          "no answer had come:\n\n%1\n\nWhether the site placed those bids is unknown; Lotwise does "
                          "not send them again.\n\nCheck those auctions on the site.")
        .arg(bids.join(u'\n'));
}

namespace {

// Lives while the bids are told; queued calls to it go with it.
QPointer<QObject>& teller() {
    // QPointer turns null when the object is deleted, so teller() also tells whether telling is
    // on.
    static QPointer<QObject> object;
    return object;
}

void tellNow() {
    // What is found while a box is open is told once it is closed, in the next box.
    static bool showing = false;
    if (showing)
        return;
    showing = true;
    // Outcomes are taken again after each box, so those found while a box was open appear in the
    // next one; the loop stops once nothing is left or the program ends by a signal.
    for (QList<Marks::Outcome> outcomes;
         !lw::endingWithoutAsking() && !(outcomes = Marks::TakeUnknownOutcomes()).isEmpty();) {
        lw::Prompter::instance().message(UnknownOutcomesText(outcomes), ProgramTitle, lw::PromptButtons::Ok,
                                         lw::PromptIcon::Warning);
        // Closed by the program's end, not by the user: still owed, at the next start.
        if (lw::endingWithoutAsking())
            break;
        try {
            // A failure to note them is only logged, and the loop goes on.
            Marks::UnknownOutcomesTold(Context().Connection(), outcomes);
        } catch (const std::exception& e) {
            qWarning("That bids with an unknown outcome were told could not be noted: %s", e.what());
        }
    }
    showing = false;
}

void tellSoon() {
    if (teller())
        QMetaObject::invokeMethod(teller(), &tellNow, Qt::QueuedConnection);
}

} // namespace

void TellUnknownOutcomes() {
    // A second call keeps the existing teller.
    if (!teller())
        teller() = new QObject;
    Marks::SetUnknownOutcomesListener(tellSoon);
    // This queues a box for outcomes already found before the listener was set.
    tellSoon();
}

void StopTellingUnknownOutcomes() {
    // The listener is cleared first, so that no new call is queued on the object being deleted.
    Marks::SetUnknownOutcomesListener({});
    delete teller();
}

} // namespace LWSnipeManager
