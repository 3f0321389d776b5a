#include "LWParseEngine/cSnipeSender.h"

#include "LWParseEngine/ItemNumbers.h"
#include "LWParseEngine/MaskedPages.h"
#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/ReaderStore.h"
#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cSendGuard.h"
#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/NumberText.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"
#include "platform/Secrets.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QPointer>

#include <cmath>
#include <utility>

namespace LWParseEngine {
namespace {

const QString kSent = QStringLiteral("SUCCESSFULLY SENT");
const QString kFailed = QStringLiteral("ERROR SENDING");

// The bound of an answer kept in memory, as a person reads it ("8 MB").
QString boundText() { return QStringLiteral("%1 MB").arg(LWTypeLibrary::InMemoryLimit >> 20); }

} // namespace

cSnipeSender::cSnipeSender() : cSnipeSender(mMain::Context()) {}

cSnipeSender::cSnipeSender(const LWTypeLibrary::cComponentContext& context) : m_context(&context) {}

cSnipeSender::~cSnipeSender() {
    // Dropped before the confirmation was asked for: no bid can have gone out.
    if (!m_confirming)
        cSendGuard::Release(*this);
}

QString cSnipeSender::AmountText(double amount) {
    const std::optional<qint64> cents = LWTypeLibrary::MoneyCents(amount);
    if (!cents) // the send guard lets no such bid go out
        return QString::number(amount, 'f', 2);
    return QStringLiteral("%1%2.%3")
        .arg(*cents < 0 ? QStringLiteral("-") : QString())
        .arg(std::llabs(*cents) / 100)
        .arg(std::llabs(*cents) % 100, 2, 10, QLatin1Char('0'));
}

QString cSnipeSender::plainPassword() const { return lw::unprotectSecret(m_password); }

LWTypeLibrary::DownloadItemType cSnipeSender::ItemData() const {
    LWTypeLibrary::DownloadItemType d;
    d.Priority = LWTypeLibrary::eDownloadPriorityHigh;
    // Never through a file: a full disk must not stop the bid.
    d.InMemory = true;
    // The keys name the bidder too: two accounts' bids on one auction both go out.
    const QString who = m_auction + u':' + m_bidder;
    const QString amount = AmountText(m_maxBid);
    if (!m_confirming) {
        d.Description = QStringLiteral("Snipe Request: ") + m_auction;
        d.Key = QStringLiteral("SNIPEREQUEST:") + who;
        d.Url = mMain::SiteUrl(mMain::SiteHost::Item, QStringLiteral("MakeBid"),
                               {{QStringLiteral("item"), m_auction}, {QStringLiteral("maxbid"), amount}});
        return d;
    }
    QString password;
    try {
        password = plainPassword();
    } catch (...) {
        // Checked before the confirmation was asked for; an empty value cannot bid.
    }
    d.Description = QStringLiteral("Snipe Confirmation: ") + m_auction;
    d.Key = QStringLiteral("SNIPECONFIRM:") + who;
    d.Url = mMain::SiteUrl(mMain::SiteHost::Item, QStringLiteral("AcceptBid"),
                           {{QStringLiteral("item"), m_auction},
                            {QStringLiteral("key"), m_key},
                            {QStringLiteral("maxbid"), amount},
                            {QStringLiteral("quant"), QString::number(m_quantity)},
                            {QStringLiteral("userid"), m_bidder},
                            {QStringLiteral("pass"), password}});
    return d;
}

void cSnipeSender::Complete(const QString& fileName) {
    completePage(mMain::ReadPageFile(fileName, *m_context), QString());
}

void cSnipeSender::CompleteInMemory(const QByteArray& body) { CompleteInMemoryFrom(body, QString()); }

void cSnipeSender::CompleteInMemoryFrom(const QByteArray& body, const QString& finalAddress) {
    completePage(mMain::PageTextFromBytes(body), finalAddress);
}

void cSnipeSender::CompleteInMemoryCut(const QByteArray& firstBytes, const QString& description) {
    CompleteInMemoryCutFrom(firstBytes, description, QString());
}

// The site answered, at a length no bid page has: a form is asked for once more, and a
// confirmation is judged by its start, never called unanswered.
void cSnipeSender::CompleteInMemoryCutFrom(const QByteArray& firstBytes, const QString& description,
                                           const QString& finalAddress) {
    if (m_confirming) {
        completeConfirmation(mMain::PageTextFromBytes(firstBytes), finalAddress, true);
        return;
    }
    m_context->Status(QStringLiteral("Error Downloading Snipe Information: ") + m_auction + QStringLiteral(". ") +
                      description);
    if (!std::exchange(m_formCut, true) && formMayBeAskedAgain()) {
        askFormAgain();
        return;
    }
    m_comment = QStringLiteral("The site's answer was larger than %1, so the bid form could not be read; no bid was "
                               "placed.")
                    .arg(boundText());
    m_context->Status(m_comment);
    writeOutcome(kFailed, m_comment);
}

void cSnipeSender::completePage(const QString& page, const QString& address) {
    if (m_confirming)
        completeConfirmation(page, address);
    else
        completeBidForm(page, address);
}

// An answer is another item's only by what the site says of the answer itself: the address
// it finally came from naming another item and never this one. The items a real page's words,
// scripts and strips mention (similar items, the seller's other lots, "Item 1 of 8") say
// nothing of which bid it answers.
QString cSnipeSender::otherItemOf(const QString& address) const {
    return OnlyOtherItem(m_auction, ItemsOfAddress(address));
}

// A form is another item's by its address, or by its own "item" field, which the site sends
// back with the key: that key would bid on the item the field names.
QString cSnipeSender::otherFormItemOf(const QString& page, const QString& address) const {
    if (QString other = otherItemOf(address); !other.isEmpty())
        return other;
    return OnlyOtherItem(m_auction, {BidFormItem(page)});
}

void cSnipeSender::completeBidForm(const QString& page, const QString& address) {
    // Another item's form carries that item's key: no bid goes out with it.
    if (const QString other = otherFormItemOf(page, address); !other.isEmpty()) {
        m_comment = QStringLiteral("The bid form came for item %1, not %2; no bid was placed.").arg(other, m_auction);
        m_context->Status(m_comment);
        writeOutcome(kFailed, m_comment);
        if (auto* linker = m_context->Linker())
            linker->NavigateText(page);
        mMain::WriteReportFile(page, m_auction + QStringLiteral(".htm"), *m_context);
        return;
    }
    QString text = page;
    mMain::CleanHtml(text);
    const BidKeyResult form = ExtractBidKey(text);
    if (!form.description.isEmpty())
        m_context->Status(form.description);
    if (form.ok) {
        bool passwordReadable = true;
        try {
            passwordReadable = !plainPassword().isEmpty();
        } catch (...) {
            passwordReadable = false;
        }
        if (passwordReadable && markSending()) {
            m_key = form.key;
            m_confirming = true;
            m_context->Status(QStringLiteral("Confirming Snipe Request: ") + m_auction + QStringLiteral("..."));
            if (auto* linker = m_context->Linker())
                linker->DownloadRequested(shared_from_this());
            return;
        }
        if (!passwordReadable) {
            m_comment =
                QStringLiteral("The password of account %1 is empty or could not be read; the bid was not sent.")
                    .arg(m_bidder);
            m_context->Status(m_comment);
            writeOutcome(kFailed, m_comment);
        }
        return;
    }
    m_comment = form.comment;
    m_context->Status(m_comment);
    writeOutcome(kFailed, m_comment);
    // The form's request carried no password: shown and kept as it came.
    if (auto* linker = m_context->Linker())
        linker->NavigateText(page);
    mMain::WriteReportFile(page, m_auction + QStringLiteral(".htm"), *m_context);
}

void cSnipeSender::completeConfirmation(const QString& page, const QString& address, bool cut) {
    // Judged as it came: a password that happens to be part of "confirmed" must not turn
    // a placed bid into a failure.
    QString text = page;
    mMain::CleanHtml(text);
    BidAnswerResult answer = ClassifyBidAnswer(text);
    m_comment = answer.comment;
    // The site's word on another item says nothing of this bid, which may or may not stand.
    if (const QString other = otherItemOf(address); !other.isEmpty()) {
        answer.success = false;
        m_comment =
            QStringLiteral("Bid answered for item %1, not %2. Check both auctions on the site.").arg(other, m_auction);
    } else if (cut && answer.success)
        m_comment = QStringLiteral("Snipe was sent perfectly. The site's answer was larger than %1; its start confirms "
                                   "the bid.")
                        .arg(boundText());
    else if (cut && !answer.judged)
        // What it says of the bid may lie past the part that was read.
        m_comment = QStringLiteral("The site's answer was larger than %1; the bid may have reached the site. Check the "
                                   "auction.")
                        .arg(boundText());
    // The outcome first: masking a long answer takes a while, and a run that ends meanwhile
    // must find the row, the marks and the basket as the site left them.
    if (answer.success) {
        writeOutcome(kSent, m_comment);
        m_context->RequestProcess(QStringLiteral("SNIPEBASKETUPDATE"));
    } else {
        writeOutcome(kFailed, m_comment);
    }
    m_context->Status(m_comment);
    showAnswer(page, answer.success);
}

void cSnipeSender::showAnswer(const QString& page, bool success) const {
    QString password;
    try {
        password = plainPassword();
    } catch (...) {
        // Not readable, so it was not sent: the page cannot echo it.
    }
    // The answer to a request that carried the password may echo it: shown and kept only
    // without it, once masked off the window's thread. A failed bid's answer is kept in
    // Reports for the user to read. The relay may be gone by then (the program ended).
    LWTypeLibrary::cLinker* linker = m_context->Linker();
    const QPointer<QObject> relay = linker ? linker->events() : nullptr;
    MaskedPages::MaskThenShow(page, password,
                              success ? QString() : mMain::ReportFilePath(m_auction + QStringLiteral(".htm")),
                              [linker, relay](const std::optional<QString>& masked, const QString& notKept) {
                                  if (!relay)
                                      return;
                                  if (masked)
                                      linker->NavigateText(*masked);
                                  if (!notKept.isEmpty())
                                      linker->StatusChange(notKept, 1);
                              });
}

void cSnipeSender::Error(const QString& description) {
    m_context->Status(QStringLiteral("Error Downloading Snipe Information: ") + m_auction + u'.');
    m_comment = failureComment(description);
    if (m_comment.isEmpty()) {
        askFormAgain();
        return;
    }
    writeOutcome(kFailed, m_comment);
}

// The row's word for a read that failed; empty when the bid form is to be asked for again.
QString cSnipeSender::failureComment(const QString& description) const {
    const bool answered = LWTypeLibrary::IsHttpStatusError(description);
    const QString status = description.section(u' ', 0, 1); // "HTTP 503"
    // The reader says so only when the connection was refused before the request went out:
    // the site's address may be someone else's, and asking again would only try it again.
    if (LWTypeLibrary::IsCertificateError(description))
        return QStringLiteral("The site's identity could not be verified; no bid was placed.");
    if (!m_confirming) {
        if (formMayBeAskedAgain())
            return {};
        if (answered)
            return QStringLiteral("eBay answered the bid request with an error (%1); no bid was placed.").arg(status);
        return QStringLiteral("Problem with internet connection prevented a successful bid submission.");
    }
    // The confirmation left (a redirect it was sent on to, refused or unverifiable, counts):
    // whether the site placed the bid only the site can tell.
    if (answered)
        return QStringLiteral("eBay answered the bid with an error (%1). Check the auction on the site.").arg(status);
    return QStringLiteral("No answer came to the bid; it may have reached eBay. Check the auction on the site.");
}

void cSnipeSender::Refused(const QString& description) {
    // A bid of this auction and account is in flight already; its outcome is the row's.
    m_context->Status(QStringLiteral("Snipe %1 was not sent again: %2").arg(m_auction, description));
}

bool cSnipeSender::formMayBeAskedAgain() const {
    try {
        const auto connection = m_context->Connection();
        if (!connection)
            return false;
        // Only for a snipe still watching: one cancelled meanwhile is not bid for.
        const auto rs = connection->Execute(
            QStringLiteral("SELECT WatchAuctions.WAuc_EndTime FROM WatchAuctions INNER JOIN Snipes ON "
                           "Snipes.Sni_Auction = WatchAuctions.WAuc_Item WHERE WatchAuctions.WAuc_Item = ? AND "
                           "Snipes.Sni_Bidder = ? AND Snipes.Sni_Status = 'WATCHING'"),
            {m_auction, m_bidder}, nullptr, lw::ado::adCmdText);
        if (rs->Eof())
            return false;
        const QDateTime end = rs->Collect(0).toDateTime();
        // The next form must still leave time for the confirmation.
        return end.isValid() && cEBayClock().Time().addMSecs(2 * FormRetryMs) < end;
    } catch (...) {
        return false;
    }
}

void cSnipeSender::askFormAgain() {
    m_context->Status(QStringLiteral("Asking again for the bid form of %1...").arg(m_auction));
    // Nobody else holds the sender while it waits.
    m_waiting = shared_from_this();
    if (!m_retry)
        m_retry = lw::Clock::instance().createTimer([this] {
            m_retry->stop();
            const std::shared_ptr<cSnipeSender> self = std::move(m_waiting);
            if (auto* linker = m_context->Linker())
                linker->DownloadRequested(self);
        });
    m_retry->start(FormRetryMs);
}

// The mark is committed beside the database before the confirmation leaves: a run that
// ends before the outcome is kept leaves it behind, and the snipe is then never sent again.
// No other program holds that file, so a browser holding the database never stops the bid;
// and when the file itself fails, the mark is kept in memory and the bid still leaves.
bool cSnipeSender::markSending() {
    try {
        const SendingMarks::MarkResult mark =
            SendingMarks::Mark(m_context->Connection(), m_auction, m_bidder, cEBayClock().Time());
        if (!mark.recorded)
            m_context->Status(SendingMarks::UnrecordedText(m_auction, mark.why));
        m_marked = true;
    } catch (const lw::Error& e) {
        if (e.number() == SendingMarks::MarkedAlready) {
            // Another bid of this snipe is leaving: its outcome is the row's.
            m_context->Status(QStringLiteral("Snipe %1 was not sent again: %2").arg(m_auction, e.description()));
            return false;
        }
        // No database at all: neither a mark nor the outcome would have a place.
        m_comment =
            QStringLiteral("The bid could not be recorded as being sent, so it was not sent: ") + e.description();
        m_context->Status(m_comment);
        writeOutcome(kFailed, m_comment);
        return false;
    }
    return true;
}

void cSnipeSender::writeOutcome(const QString& status, const QString& comment) {
    const QString stored = m_clockUnmeasured ? QStringLiteral("Unmeasured site clock. ") + comment : comment;
    try {
        // Without a connection this says so below, and the refresh is still asked for.
        const auto connection = store::RequireConnection(*m_context);
        // Kept beside the database first (in place of the mark), so that a busy database,
        // held by another program, delays the outcome and never loses it.
        const SendingMarks::Kept kept =
            SendingMarks::KeepOutcome(connection, {m_auction, m_bidder, status, cEBayClock().Time(), stored.left(99)});
        m_marked = false;
        if (kept.written)
            // The row no longer reads "WATCHING": no path can send this snipe again.
            cSendGuard::Release(*this);
        else
            m_context->Status(SendingMarks::KeptText(m_auction, kept));
    } catch (const lw::Error& e) {
        m_context->Status(
            QStringLiteral("The outcome of snipe %1 could not be recorded: %2").arg(m_auction, e.description()));
    } catch (...) {
    }
    m_context->RequestProcess(QStringLiteral("REFRESHSNIPES"));
}

} // namespace LWParseEngine
