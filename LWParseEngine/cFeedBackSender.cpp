/*
 * Sends one feedback request for an auction and records whether the site took it. The setters fill
 * in the auction, sender, recipient, password, type and comment before ItemData builds the
 * request. Complete decides the outcome from the page text, tells the status line, and writes the
 * outcome with the current time on the FeedBacks row for that auction and recipient. Failing to
 * write the row is reported as a status line and never thrown.
 */
#include "LWParseEngine/cFeedBackSender.h"

#include "LWParseEngine/ReaderStore.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Secrets.h"

namespace LWParseEngine {

// The default case covers ePositiveFeedBack and every value out of range; for example, 7 gives
// "positive".
QString cFeedBackSender::TypeWord(int type) {
    switch (type) {
    case eNegativeFeedBack:
        return QStringLiteral("negative");
    case eNeutralFeedBack:
        return QStringLiteral("neutral");
    default:
        return QStringLiteral("positive");
    }
}

// The recipient fills %1 and the database failure text fills %2.
QString cFeedBackSender::NotRecordedText(const QString& recipient, bool sent, const QString& why) {
    return (sent ? QStringLiteral("The site took the feedback to %1, but it was not recorded: its row keeps its "
                                  "earlier status (%2).")
                 : QStringLiteral("The site did not take the feedback to %1, and this was not recorded: its row "
                                  "keeps its earlier status (%2)."))
        .arg(recipient, why);
}

// With forReport the password stays empty and "which" carries the number (for example "2") instead
// of the word "negative".
QString cFeedBackSender::url(bool forReport) const {
    QString password;
    if (!forReport) {
        try {
            // The protected password is opened only for the real request, never for the report
            // form.
            password = lw::unprotectSecret(m_encPassword);
        } catch (...) {
            // A value that does not open is sent as none: the site refuses the feedback.
        }
    }
    return mMain::SiteUrl(mMain::SiteHost::Feedback, QStringLiteral("MfcISAPICommand=LeaveFeedback"),
                          {{QStringLiteral("userid"), m_userName},
                           {QStringLiteral("pass"), password},
                           {QStringLiteral("otheruserid"), m_recipient},
                           {QStringLiteral("itemno"), m_auction},
                           {QStringLiteral("which"), forReport ? QString::number(m_type) : TypeWord(m_type)},
                           {QStringLiteral("comment"), u'\'' + m_comment + u'\''}});
}

LWTypeLibrary::DownloadItemType cFeedBackSender::ItemData() const {
    LWTypeLibrary::DownloadItemType d;
    d.Description = QStringLiteral("FeedBack: ") + m_recipient;
    // Auction and recipient are joined with no separator, so the key is unique per auction and
    // recipient pair.
    d.Key = QStringLiteral("SENDFEEDBACK:") + m_auction + m_recipient;
    d.Url = url(false);
    d.Priority = LWTypeLibrary::eDownloadPriorityNormal;
    d.UseCache = false; // a copy of an earlier answer would report feedback that was never sent
    return d;
}

void cFeedBackSender::Error(const QString&) {
    m_context->Status(QStringLiteral("Error Downloading FeedBack Response to ") + m_recipient + u'.');
}

void cFeedBackSender::Complete(const QString& fileName) {
    // Judged as it came: nothing of the page is shown or kept.
    const QString text = store::CleanPage(fileName, *m_context);
    // The page counts as taken when its folded text contains "thank you" anywhere; any other page
    // counts as refused.
    const bool sent = mMain::FoldAscii(text).contains(QLatin1String("thank you"));
    if (sent)
        m_context->Status(QStringLiteral("Feedback Message to ") + m_recipient + QStringLiteral(" sent."));
    else
        m_context->Status(QStringLiteral("Error Sending Feedback Message to ") + m_recipient + u'.');
    // The row's status word follows the same decision as the status line above.
    const QString words = sent ? QStringLiteral("Successfully Sent") : QStringLiteral("Error Sending");
    try {
        // The row is found by auction and recipient only; the sender's name is not part of the
        // match.
        store::Run(store::RequireConnection(*m_context),
                   QStringLiteral("UPDATE FeedBacks SET FBk_Status = ?, FBk_DateSent = ? "
                                  "WHERE FBk_Auction = ? AND FBk_Recipient = ?"),
                   {words, lw::Clock::instance().now(), m_auction, m_recipient});
    } catch (const lw::Error& e) {
        // The row keeps its earlier state: said plainly, so that the feedback is not
        // sent again because the row still waits.
        m_context->Status(NotRecordedText(m_recipient, sent, e.description()));
    }
}

} // namespace LWParseEngine
