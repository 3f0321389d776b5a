#include "LWParseEngine/cFeedBackSender.h"

#include "LWParseEngine/ReaderStore.h"
#include "platform/Clock.h"
#include "platform/Secrets.h"

namespace LWParseEngine {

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

QString cFeedBackSender::url(bool forReport) const {
    QString password;
    if (!forReport) {
        try {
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
    const bool sent = mMain::FoldAscii(text).contains(QLatin1String("thank you"));
    if (sent)
        m_context->Status(QStringLiteral("Feedback Message to ") + m_recipient + QStringLiteral(" sent."));
    else
        m_context->Status(QStringLiteral("Error Sending Feedback Message to ") + m_recipient + u'.');
    try {
        store::Run(store::RequireConnection(*m_context),
                   QStringLiteral("UPDATE FeedBacks SET FBk_Status = ?, FBk_DateSent = ? "
                                  "WHERE FBk_Auction = ? AND FBk_Recipient = ?"),
                   {sent ? QStringLiteral("Successfully Sent") : QStringLiteral("Error Sending"),
                    lw::Clock::instance().now(), m_auction, m_recipient});
    } catch (...) {
        // The status line has told the outcome; the row keeps its earlier state.
    }
}

} // namespace LWParseEngine
