#pragma once

#include "LWTypeLibrary/IDownloadable.h"
#include "platform/Clock.h"

#include <QString>
#include <memory>

namespace LWTypeLibrary {
class cComponentContext;
}

namespace LWParseEngine {

// Places one bid and records its outcome in the snipe's row: first the bid form (MakeBid),
// whose one-time key it reads, then the confirmation (AcceptBid) with the key, amount,
// quantity, account and password, whose answer it classifies. Fill the five values, hand
// the sender over through cSendGuard::HandOver as a shared pointer and let it go; it asks
// for its second page itself. One sender places one bid.
//
// The outcome ("SUCCESSFULLY SENT" or "ERROR SENDING", the site time, the comment) is
// written only to the row of this auction and bidder while that row is still "WATCHING",
// so a snipe cancelled meanwhile stays cancelled; the status line tells the outcome anyway.
// Then "REFRESHSNIPES" is requested, and after a success "SNIPEBASKETUPDATE". All of it as
// soon as the answer is judged; the answer is then masked off the window's thread
// (MaskedPages), shown, and after a failure kept in Reports.
//
// Both pages are read into memory, never through a file, so a full disk does not stop a
// bid. A bid form that could not be read places no bid: it is asked for again, every
// FormRetryMs, while the auction has time left; one longer than the memory's bound only
// once. A confirmation whose read failed in any way but a refused connection may have
// reached the site; it is never asked for again, and its row says so. One longer than the
// bound is judged by its start, where the site says how the bid went. A page whose address
// or words name another item than this bid's is no answer to it: a form places no bid, and a
// confirmation is no success; the row says so, naming both items. Before the
// confirmation leaves, a durable mark is committed beside the database (SendingMarks); the
// outcome takes its place there, and a run that ends in between leaves the snipe marked,
// never to be sent again. A mark that file cannot take (full disk, file read-only, held or
// damaged) is kept in memory and the bid leaves anyway; the status line says so. An
// outcome the database cannot take at once (another program holds it, the disk is full)
// waits in memory, and the status line says so and why. A request the
// download manager turned away unstarted (a twin of this bid is in flight) leaves the row
// to the twin.
//
// Its requests, status lines and the connection it writes with come from the context of
// the component that made it, so a plug-in's bid goes out through what the plug-in was
// handed, whatever the parse engine itself was.
class cSnipeSender : public LWTypeLibrary::IDownloadable, public std::enable_shared_from_this<cSnipeSender> {
public:
    cSnipeSender(); // of the parse engine's own context
    explicit cSnipeSender(const LWTypeLibrary::cComponentContext& context);
    ~cSnipeSender() override;
    cSnipeSender(const cSnipeSender&) = delete;
    cSnipeSender& operator=(const cSnipeSender&) = delete;

    const QString& Auction() const { return m_auction; }
    void SetAuction(const QString& auction) { m_auction = auction; }
    const QString& Bidder() const { return m_bidder; }
    void SetBidder(const QString& bidder) { m_bidder = bidder; }
    // The account's password as table Users keeps it (protected or plain); it is opened
    // only to build the confirmation's address.
    const QString& Password() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }
    int Quantity() const { return m_quantity; }
    void SetQuantity(int quantity) { m_quantity = quantity; }
    double MaxBid() const { return m_maxBid; }
    void SetMaxBid(double maxBid) { m_maxBid = maxBid; }

    // The bid is timed by a site clock never measured in this run: the row's comment says so.
    void SetClockUnmeasured(bool unmeasured) { m_clockUnmeasured = unmeasured; }

    // True once the bid key was read and the confirmation is asked for.
    bool Confirming() const { return m_confirming; }

    static constexpr int FormRetryMs = 1000;

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;
    void CompleteInMemory(const QByteArray& body) override;
    void CompleteInMemoryCut(const QByteArray& firstBytes, const QString& description) override;
    void CompleteInMemoryFrom(const QByteArray& body, const QString& finalAddress) override;
    void CompleteInMemoryCutFrom(const QByteArray& firstBytes, const QString& description,
                                 const QString& finalAddress) override;
    void Refused(const QString& description) override;

    // The amount as the site reads it: two decimals, rounded, with a point ("12.50").
    static QString AmountText(double amount);

private:
    friend class cSendGuard;

    // `address`: where the page came from; empty when that is not known.
    void completePage(const QString& page, const QString& address);
    void completeBidForm(const QString& page, const QString& address);
    void completeConfirmation(const QString& page, const QString& address, bool cut = false);
    // The item other than this bid's that a page of it is for, by the address it came from
    // (and a form by its own fields); "" when it is not shown to be another's.
    QString otherItemOf(const QString& address) const;
    QString otherFormItemOf(const QString& page, const QString& address) const;
    QString failureComment(const QString& description) const;
    void writeOutcome(const QString& status, const QString& comment);
    QString plainPassword() const;
    void showAnswer(const QString& page, bool success) const;
    bool markSending();
    bool formMayBeAskedAgain() const;
    void askFormAgain();

    const LWTypeLibrary::cComponentContext* m_context;
    QString m_auction;
    QString m_bidder;
    QString m_password;
    int m_quantity = 1;
    double m_maxBid = 0;
    QString m_key;
    bool m_confirming = false;
    bool m_marked = false; // the mark of this bid is committed and not yet cleared
    bool m_clockUnmeasured = false;
    bool m_formCut = false; // a bid form longer than the memory's bound came once already
    QString m_comment;
    quint64 m_claim = 0; // the send guard's claim on this auction and bidder, 0 when none
    std::unique_ptr<lw::Timer> m_retry;
    std::shared_ptr<cSnipeSender> m_waiting; // itself, between a failed form and the next
};

} // namespace LWParseEngine
