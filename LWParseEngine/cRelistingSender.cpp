/*
 * Relists one auction by driving the shared hidden browser through three pages: the relist page,
 * the verification page and the confirmation page. SendRelisting claims the browser through
 * s_running, so only one sender runs at a time, then navigates. Each loaded page reaches onPage,
 * which checks its title, moves the step on, rearms the timeout and submits the next form by
 * script. Every path ends in finish, which releases the claim and writes the Relistings row for
 * m_index. finish then calls m_complete, so a caller's completion hook runs on success and on
 * failure alike.
 */
#include "LWParseEngine/cRelistingSender.h"

#include "LWParseEngine/ReaderParsers.h"
#include "LWParseEngine/ReaderStore.h"
#include "platform/Clock.h"

namespace LWParseEngine {
namespace {

// The sender whose relisting the shared browser is going through.
const cRelistingSender* s_running = nullptr;

// The source name under which this sender's page errors are reported.
const QString kSource = QStringLiteral("Relisting Sender");

// The site's failures are raised as run-time failures of this number.
constexpr long kPageFailure = 5;

// The markers passed in are lowercase and are looked for anywhere in the folded title.
bool TitleHas(const PageLoad& page, QLatin1String marker) { return mMain::FoldAscii(page.title).contains(marker); }

// The verification page is confirmed through its second form.
bool HasSecondForm(const QString& html) { return mMain::FoldAscii(html).count(QLatin1String("<form")) >= 2; }

} // namespace

// Only a pointer is kept, so the context must outlive the sender.
cRelistingSender::cRelistingSender(const ReaderContext& context) : m_context(&context) {}

// Only the running sender releases the claim and stops the browser; an idle one leaves another
// sender's relisting alone.
cRelistingSender::~cRelistingSender() {
    if (s_running == this) {
        s_running = nullptr;
        if (m_browser)
            m_browser->Stop();
    }
}

// The fields are set before the checks below, so even an early failure writes "Error Executing" to
// the row of this index.
void cRelistingSender::SendRelisting(const QString& auction, int index) {
    m_auction = auction;
    m_index = index;
    m_last = {};
    m_step = Step::RelistPage;
    // The failing call does not clear s_running, because its finish clears it only when it equals
    // this; the other relisting runs on.
    if (s_running && s_running != this) {
        fail(QStringLiteral("Another relisting is in progress."), {}, {});
        return;
    }
    HiddenBrowser* browser = TheHiddenBrowser();
    if (!browser) {
        fail(QStringLiteral("No web browser is available for relisting."), {}, {});
        return;
    }
    // The signal is connected once per browser, so a page is never delivered twice to the same
    // sender.
    if (browser != m_browser) {
        disconnect(m_connection);
        m_browser = browser;
        m_connection = connect(browser, &HiddenBrowser::PageLoaded, this, &cRelistingSender::onPage);
    }
    // The claim is taken before navigating, so the first page already passes the check in onPage.
    s_running = this;
    armTimeout();
    browser->Navigate(mMain::SiteUrl(mMain::SiteHost::Relisting, QStringLiteral("ListItemForSaleShow"),
                                     {{QStringLiteral("item"), auction}}));
}

// The timer is created once; restarting it gives each step its full PageTimeoutMs.
void cRelistingSender::armTimeout() {
    if (!m_timer)
        m_timer = lw::Clock::instance().createTimer([this] { onTimeout(); });
    m_timer->stop();
    m_timer->start(PageTimeoutMs);
}

void cRelistingSender::onTimeout() {
    // A timer that fires after the relisting has stopped running does nothing.
    if (!Running())
        return;
    if (m_browser)
        m_browser->Stop();
    // The response is empty; the last page's title is reported for context.
    fail(QStringLiteral("The site did not answer the relisting in time."), {}, m_last.title);
}

void cRelistingSender::onPage(const PageLoad& page) {
    // Only the relisting under way takes pages, and a document reported again is the one
    // already acted on: taking it twice would submit a form twice.
    if (s_running != this || !Running() || page == m_last)
        return;
    // The page is remembered before it is acted on, so a repeat report of it is ignored above.
    m_last = page;
    switch (m_step) {
    case Step::RelistPage:
        if (!TitleHas(page, QLatin1String("ebay relist item")))
            return fail(QStringLiteral("Unexpected result from Relisting Request."), {}, page.title);
        m_step = Step::Verification;
        m_context->Status(QStringLiteral("Reviewing Relisting..."));
        // The timeout is rearmed before the script runs, so the wait for the next page is timed in
        // full.
        armTimeout();
        m_browser->RunScript(QStringLiteral("Submit();"));
        return;
    case Step::Verification:
        // The page needs both the title and at least two forms, because the confirm step submits
        // forms[1].
        if (!TitleHas(page, QLatin1String("new item verification")) || !HasSecondForm(page.body))
            return fail(QStringLiteral("Unexpected result from Relisting Request (Second Round)."), {}, page.title);
        m_step = Step::Confirmation;
        m_context->Status(QStringLiteral("Confirming Relisting..."));
        armTimeout();
        m_browser->RunScript(QStringLiteral("document.forms[1].submit();"));
        return;
    case Step::Confirmation: {
        if (!TitleHas(page, QLatin1String("new item confirmation")))
            return fail(QStringLiteral("Unexpected result from Relisting Confirmation."), {}, page.title);
        QString text = page.body;
        mMain::CleanHtml(text);
        // An empty result means the cleaned page gave no new number, and that text is reported as
        // the response.
        const QString found = RelistedItemNumber(text, m_auction);
        if (found.isEmpty())
            return fail(QStringLiteral("Unexpected result from Relisting Confirmation."), text, page.title);
        // Long text is cut for the message: a 30-character value shows its first 24 characters and
        // "...".
        const QString newItem = ItemNumberText(found);
        if (newItem.isEmpty())
            return fail(QStringLiteral("The relisting's new item number \"%1\" is no item number; check item %2 on "
                                       "the site.")
                            .arg(found.size() > 24 ? found.left(24) + QStringLiteral("...") : found, m_auction),
                        text, page.title);
        finish(true, newItem);
        return;
    }
    // Pages arriving before a start or after finish are ignored.
    case Step::Idle:
    case Step::Done:
        return;
    }
}

void cRelistingSender::fail(const QString& description, const QString& response, const QString& title) {
    mMain::ReportPageError(kPageFailure, description, kSource, response, title, *m_context);
    // A failure records "0" as the new auction number.
    finish(false, QStringLiteral("0"));
}

void cRelistingSender::finish(bool success, const QString& newItem) {
    // Done before the row is written, so nothing the browser reports later repeats it.
    m_step = Step::Done;
    // Stopping the timer keeps a late timeout from reporting a relisting that has already ended.
    if (m_timer)
        m_timer->stop();
    if (s_running == this)
        s_running = nullptr;
    QString problem;
    try {
        // Any count other than one changed row is treated as a row that is gone.
        if (store::Run(store::RequireConnection(*m_context),
                       QStringLiteral("UPDATE Relistings SET Rel_Status = ?, Rel_NewAuction = ?, Rel_DateRelisted = ? "
                                      "WHERE Rel_Index = ?"),
                       {success ? QStringLiteral("Successfully Executed") : QStringLiteral("Error Executing"), newItem,
                        lw::Clock::instance().now(), m_index}) != 1)
            problem = QStringLiteral("its row is gone");
    } catch (const lw::Error& e) {
        problem = e.description();
    } catch (...) {
        // Failures other than lw::Error are caught too, so the hook below still runs.
        problem = QStringLiteral("the database failed");
    }
    // Confirmed only once the new number is in the row; a failure was told by its report.
    if (success && problem.isEmpty())
        m_context->Status(QStringLiteral("Relisting Confirmed."));
    else if (success)
        m_context->Status(QStringLiteral("Item %1 was relisted as item %2, but that could not be recorded: %3")
                              .arg(m_auction, newItem, problem));
    // The hook may be empty; when set, it runs after the row write on every outcome.
    if (m_complete)
        m_complete();
}

} // namespace LWParseEngine
