#pragma once

#include <QDateTime>
#include <QString>

namespace lw::ado {
class Connection;
}

namespace LWProcesses {

// One pending snipe: a "WATCHING" snipe of one of the user's accounts whose send time is
// less than an hour away. Times are the site clock's.
class cSnipe {
public:
    static constexpr int DefaultWarningSeconds = 300;

    QString Auction;
    QString Bidder;
    QDateTime SendTime; // end time less the snipe's seconds
    QDateTime EndTime;
    // Set when a send of this entry begins. Cleared again only when the entry turns out
    // not to be due yet, when a send failed before the bid was handed over while the
    // auction still runs, or when a refresh finds the row watching again.
    bool Busy = false;
    // Set when the bid has been handed to the download manager, or found on its way by
    // another path. Such an entry is never sent again: a refresh keeps it as it is while
    // its row stays selected.
    bool InFlight = false;
    // The check asked for the clock to be synchronised for this entry's monitoring window.
    bool SyncAsked = false;
    // Monotonic time at which the check first found it due; -1 before.
    qint64 DueSeenMs = -1;
    // Its bid is timed by a site clock not measured in this run: the row's comment says so.
    bool ClockUnmeasured = false;

    // The key of the pending list: one entry per auction and account.
    static QString KeyOf(const QString& auction, const QString& bidder);
    QString Key() const { return KeyOf(Auction, Bidder); }

    // The send time is less than `warningSeconds` away, or has passed.
    bool NearingCompletion(const QDateTime& currentTime, int warningSeconds = DefaultWarningSeconds) const;
    // The send time has passed.
    bool Complete(const QDateTime& currentTime) const;
    // The auction has ended by `currentTime`.
    bool Ended(const QDateTime& currentTime) const;

    enum class SendResult {
        HandedOver,    // the bid went to the download manager
        NotWatching,   // no "WATCHING" row of this auction and account: nothing is sent
        NotDue,        // the row as it stands now is not due yet: the entry waits
        SentElsewhere, // a bid of this auction and account is on its way already (cSendGuard)
    };
    // Reads the row of this auction and account again and, when it is still watching and
    // due at `currentTime`, hands a bid for it to the download manager through the send
    // guard. Failures before the hand-over raise lw::Error; InFlight tells whether the
    // hand-over was reached.
    SendResult SendSnipe(const QDateTime& currentTime);

private:
    // Why the row, still watching, sends nothing: on the status line and in its comment.
    void noteHeldBack(lw::ado::Connection& connection, const QString& why) const;
};

} // namespace LWProcesses
