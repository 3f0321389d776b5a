/*
 * Fetches one member's e-mail address from the site's contact service and stores what the page
 * says in that member's eBayUsers row. The caller sets the user name and auction before ItemData
 * builds the download item. The downloader then calls either Error or Complete. Complete cleans
 * the page, sorts it into one of four outcomes and writes the matching value. Any lw::Error goes
 * to the page error report, and every path ends with one status line.
 */
#include "LWParseEngine/cEMailGetter.h"

#include "LWParseEngine/ReaderParsers.h"
#include "LWParseEngine/ReaderStore.h"
#include "platform/Error.h"

namespace LWParseEngine {

QString cEMailGetter::url() const {
    // The query holds the requested member, the auction that links the two users and a fixed frm
    // value.
    return mMain::SiteUrl(mMain::SiteHost::Contact, QStringLiteral("ReturnUserEmail"),
                          {{QStringLiteral("requested"), m_userName},
                           {QStringLiteral("iid"), m_auction},
                           {QStringLiteral("frm"), QStringLiteral("284")}});
}

LWTypeLibrary::DownloadItemType cEMailGetter::ItemData() const {
    LWTypeLibrary::DownloadItemType d;
    d.Description = QStringLiteral("eMail Address: ") + m_userName;
    // The key holds only the member, so requests for one member under different auctions share a
    // key.
    d.Key = QStringLiteral("GETEMAIL:") + m_userName;
    d.Url = url();
    d.Priority = LWTypeLibrary::eDownloadPriorityNormal;
    d.UseCache = true;
    return d;
}

// The downloader's description is not used; only the status line is told.
void cEMailGetter::Error(const QString&) {
    m_context->Status(QStringLiteral("Error downloading eMail Address for ") + m_userName + u'.');
}

void cEMailGetter::Complete(const QString& fileName) {
    const QString text = store::CleanPage(fileName, *m_context);
    const EmailPageResult page = ParseEmailPage(text);
    // Only the Found case sets this. After NotVisible or Unexpected the row is written, yet the
    // status line still reports an error.
    bool found = false;
    try {
        // Any lw::Error thrown in this block, including the Cut case, is reported with the cleaned
        // page text and the request address.
        const auto connection = store::RequireConnection(*m_context);
        switch (page.outcome) {
        case EmailPageResult::Found:
            store::Run(connection, QStringLiteral("UPDATE eBayUsers SET Bid_eMailAddress = ? WHERE Bid_UserName = ?"),
                       {page.address, m_userName});
            found = true;
            break;
        case EmailPageResult::NotVisible:
            store::Run(connection, QStringLiteral("UPDATE eBayUsers SET Bid_eMailAddress = ? WHERE Bid_UserName = ?"),
                       {QStringLiteral("NOT VISIBLE"), m_userName});
            break;
        case EmailPageResult::Cut:
            // What the page would have said is lost: the stored address stays.
            throw lw::Error(5, QStringLiteral("The page ends before the member's e-mail address does."),
                            QStringLiteral("LWParseEngine"));
        case EmailPageResult::Unexpected:
            store::Run(connection,
                       QStringLiteral("UPDATE eBayUsers SET Bid_eMailAddress = ? WHERE Bid_UserName = ? AND "
                                      "(Bid_eMailAddress IS NULL OR Bid_eMailAddress IN ('', 'UNKNOWN', 'ERROR'))"),
                       {QStringLiteral("ERROR"), m_userName});
            break;
        }
    } catch (const lw::Error& e) {
        // Keeps the closing status on the error wording whatever the switch reached.
        found = false;
        mMain::ReportPageError(e.number(), e.description(), QStringLiteral("Retreive eMail"), text, url(), *m_context);
    }
    if (found)
        m_context->Status(QStringLiteral("eMail Address for ") + m_userName + QStringLiteral(" retreived."));
    else
        m_context->Status(QStringLiteral("Error retreiving eMail Address for ") + m_userName + u'.');
}

} // namespace LWParseEngine
