#include "LWParseEngine/cSnipeSender.h"

#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Secrets.h"
#include "platform/ado/Connection.h"

#include <cmath>

namespace LWParseEngine {
namespace {

const QString kSent = QStringLiteral("SUCCESSFULLY SENT");
const QString kFailed = QStringLiteral("ERROR SENDING");

} // namespace

cSnipeSender::cSnipeSender() : cSnipeSender(mMain::Context()) {}

cSnipeSender::cSnipeSender(const LWTypeLibrary::cComponentContext& context) : m_context(&context) {}

QString cSnipeSender::AmountText(double amount) {
    // Money is kept to four decimals: rounded to those first, a half cent such as 1.005,
    // whose nearest double lies just below it, still goes up. Halves away from zero.
    const qint64 tenThousandths = std::llround(amount * 10000.0);
    const qint64 cents = tenThousandths >= 0 ? (tenThousandths + 50) / 100 : -((50 - tenThousandths) / 100);
    const qint64 whole = std::llabs(cents) / 100;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(std::llabs(cents) % 100, 2, 10, QLatin1Char('0'));
}

QString cSnipeSender::plainPassword() const { return lw::unprotectSecret(m_password); }

LWTypeLibrary::DownloadItemType cSnipeSender::ItemData() const {
    LWTypeLibrary::DownloadItemType d;
    d.Priority = LWTypeLibrary::eDownloadPriorityHigh;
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
    if (m_confirming)
        completeConfirmation(fileName);
    else
        completeBidForm(fileName);
}

void cSnipeSender::completeBidForm(const QString& fileName) {
    const QString page = mMain::ReadPageFile(fileName, *m_context);
    QString text = page;
    mMain::CleanHtml(text);
    const BidKeyResult form = ExtractBidKey(text);
    if (!form.description.isEmpty())
        m_context->Status(form.description);
    if (form.ok) {
        bool passwordReadable = true;
        try {
            plainPassword();
        } catch (...) {
            passwordReadable = false;
        }
        if (passwordReadable) {
            m_key = form.key;
            m_confirming = true;
            m_context->Status(QStringLiteral("Confirming Snipe Request: ") + m_auction + QStringLiteral("..."));
            if (auto* linker = m_context->Linker())
                linker->DownloadRequested(shared_from_this());
            return;
        }
        m_comment = QStringLiteral("The password of account %1 could not be read; the bid was not sent.").arg(m_bidder);
        m_context->Status(m_comment);
        writeOutcome(kFailed, m_comment);
        return;
    }
    m_comment = form.comment;
    m_context->Status(m_comment);
    if (auto* linker = m_context->Linker())
        linker->NavigateText(page);
    mMain::WriteReportFile(page, m_auction + QStringLiteral(".htm"));
    writeOutcome(kFailed, m_comment);
}

void cSnipeSender::completeConfirmation(const QString& fileName) {
    // The answer to a request that carried the password may echo it: it is shown only
    // without it, and never kept in Reports.
    QString password;
    try {
        password = plainPassword();
    } catch (...) {
    }
    QString page = mMain::WithoutSecret(mMain::ReadPageFile(fileName, *m_context), password);
    page = mMain::WithoutSecret(page, password.toHtmlEscaped());
    QString text = page;
    mMain::CleanHtml(text);
    const BidAnswerResult answer = ClassifyBidAnswer(text);
    m_comment = answer.comment;
    if (auto* linker = m_context->Linker())
        linker->NavigateText(page);
    if (answer.success) {
        writeOutcome(kSent, m_comment);
        m_context->RequestProcess(QStringLiteral("SNIPEBASKETUPDATE"));
    } else {
        writeOutcome(kFailed, m_comment);
    }
    m_context->Status(m_comment);
}

void cSnipeSender::Error(const QString&) {
    m_context->Status(QStringLiteral("Error Downloading Snipe Information: ") + m_auction + u'.');
    m_comment = QStringLiteral("Problem with internet connection prevented a successful bid submission.");
    writeOutcome(kFailed, m_comment);
}

void cSnipeSender::writeOutcome(const QString& status, const QString& comment) {
    try {
        if (const auto connection = m_context->Connection()) {
            connection->Execute(
                QStringLiteral("UPDATE Snipes SET Sni_Status = ?, Sni_DateSubmitted = ?, Sni_SystemComments = ? "
                               "WHERE Sni_Auction = ? AND Sni_Bidder = ? AND Sni_Status = 'WATCHING'"),
                {status, cEBayClock().Time(), comment.left(99), m_auction, m_bidder}, nullptr, lw::ado::adCmdText);
        }
    } catch (...) {
        // A missing or locked row, or no connection: the outcome stays in the status line.
    }
    m_context->RequestProcess(QStringLiteral("REFRESHSNIPES"));
}

} // namespace LWParseEngine
