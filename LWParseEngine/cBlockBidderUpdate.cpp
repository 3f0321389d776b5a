/*
 * Runs both requests of a blocked-bidder change through one object, with m_updating choosing which
 * page ItemData asks for. The first Complete builds the new list from the current one and queues
 * the same object again; the second checks the site's answer. Each failure ends in a status line,
 * and page problems are reported with the password masked.
 */
#include "LWParseEngine/cBlockBidderUpdate.h"

#include "LWParseEngine/ReaderStore.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Secrets.h"

namespace LWParseEngine {

QString cBlockBidderUpdate::plainPassword() const {
    try {
        return lw::unprotectSecret(m_password);
    } catch (...) {
        return {}; // a value that does not open signs in as no one
    }
}

// Both addresses take an empty pass when they are built for reports.
QString cBlockBidderUpdate::readUrl(bool withPassword) const {
    return mMain::SiteUrl(
        mMain::SiteHost::SignIn, QStringLiteral("bidderblocklogin"),
        {{QStringLiteral("userid"), m_userName}, {QStringLiteral("pass"), withPassword ? plainPassword() : QString()}});
}

QString cBlockBidderUpdate::updateUrl(bool withPassword) const {
    return mMain::SiteUrl(mMain::SiteHost::SignIn, QStringLiteral("MfcISAPICommand=BidderBlockResult"),
                          {{QStringLiteral("userid"), m_userName},
                           {QStringLiteral("pass"), withPassword ? plainPassword() : QString()},
                           {QStringLiteral("bidderlist"), m_list}});
}

LWTypeLibrary::DownloadItemType cBlockBidderUpdate::ItemData() const {
    LWTypeLibrary::DownloadItemType d;
    // m_updating is set only by Complete after a list was built, so the first request always
    // reads.
    if (m_updating) {
        d.Description = QStringLiteral("Update Blocked Bidders: ") + m_userName;
        d.Key = QStringLiteral("UPDATEBLOCKEDBIDDERS:") + m_userName;
        d.Url = updateUrl(true);
    } else {
        d.Description = QStringLiteral("Get Blocked Bidders: ") + m_userName;
        d.Key = QStringLiteral("GETBLOCKEDBIDDERS:") + m_userName;
        d.Url = readUrl(true);
    }
    d.Priority = LWTypeLibrary::eDownloadPriorityNormal;
    return d;
}

void cBlockBidderUpdate::Error(const QString&) {
    m_context->Status(QStringLiteral("Error Updating Blocked Bidders: ") + m_userName);
}

void cBlockBidderUpdate::Complete(const QString& fileName) {
    if (m_updating) {
        if (checkAnswer(fileName))
            m_context->Status(QStringLiteral("Blocked Bidders for ") + m_userName +
                              QStringLiteral(" successfully updated."));
        else
            m_context->Status(QStringLiteral("Error Updating Current Blocked Bidders."));
        return;
    }
    if (!buildList(fileName)) {
        m_context->Status(QStringLiteral("Could not get current Blocked Bidders.  Update Cancelled."));
        return;
    }
    m_context->Status(QStringLiteral("Current Blocked Bidders Retreived.  Uploading Changes..."));
    // The flag is set before queueing again so that the second ItemData builds the update address.
    // shared_from_this needs the object to be owned by a shared pointer.
    m_updating = true;
    if (auto* linker = m_context->Linker())
        linker->DownloadRequested(shared_from_this());
}

void cBlockBidderUpdate::report(const QString& description, const QString& text) const {
    const QString password = plainPassword();
    // The reported address joins the read address and, once a list was built, the update address;
    // both are built without the password.
    mMain::ReportPageError(
        5, description, QStringLiteral("Parse Blocked Bidders"), mMain::Masked(text, password),
        readUrl(false) + QStringLiteral(" <OR> ") + (m_list.isEmpty() ? QString() : updateUrl(false)), *m_context);
}

bool cBlockBidderUpdate::buildList(const QString& fileName) {
    const QString text = store::CleanPage(fileName, *m_context);
    const QString folded = mMain::FoldAscii(text);
    const qsizetype m = folded.indexOf(QLatin1String("name=bidderlist"));
    if (m < 0)
        return false;
    // The current list is the text between the first '>' after the marker and the next '<'. For
    // example, name=bidderlist>alice bob</textarea> gives "alice bob".
    const qsizetype a = text.indexOf(u'>', m);
    const qsizetype b = a < 0 ? -1 : text.indexOf(u'<', a + 1);
    if (b < 0) {
        report(QStringLiteral("The blocked bidder list has no end."), text);
        return false;
    }
    const QString list = NewBlockedBidderList(text.mid(a + 1, b - a - 1), m_additions, m_removals, m_replace);
    // Removals are dropped after use unless the list is replaced. Additions are dropped only once
    // a non-empty list came out.
    if (!m_replace)
        m_removals.clear();
    // An empty result stops the change here, so this path never sends an empty list.
    if (list.isEmpty()) {
        report(QStringLiteral("The new blocked bidder list is empty."), text);
        return false;
    }
    m_additions.clear();
    m_list = list;
    return true;
}

bool cBlockBidderUpdate::checkAnswer(const QString& fileName) {
    // The answer counts as success only when its folded text contains the confirmation phrase; any
    // other page counts as failure.
    return mMain::FoldAscii(store::CleanPage(fileName, *m_context))
        .contains(QLatin1String("successfully been updated"));
}

} // namespace LWParseEngine
