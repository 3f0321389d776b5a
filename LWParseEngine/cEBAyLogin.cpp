/*
 * Signs an account in with one object that is queued twice: m_signingIn false means the sign-out
 * request, true means the sign-in. The first Complete flips the flag and queues the object again.
 * The second reads the encoded password from the welcome page and calls finish, which resets the
 * flag and tells the handler. Error ends the sequence with false at either step.
 */
#include "LWParseEngine/cEBAyLogin.h"

#include "LWParseEngine/ReaderStore.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Secrets.h"

namespace LWParseEngine {

QString cEBAyLogin::plainPassword() const {
    try {
        return lw::unprotectSecret(m_password);
    } catch (...) {
        return {}; // a value that does not open signs in as no one
    }
}

// With withPassword false, pass is left empty; that form is used for addresses shown in reports.
QString cEBAyLogin::signInUrl(bool withPassword) const {
    return mMain::SiteUrl(mMain::SiteHost::SignIn, QStringLiteral("MfcISAPICommand=SignInWelcome"),
                          {{QStringLiteral("siteid"), QStringLiteral("0")},
                           {QStringLiteral("co_partnerId"), QStringLiteral("2")},
                           {QStringLiteral("UsingSSL"), QStringLiteral("0")},
                           {QStringLiteral("i1"), QStringLiteral("-1")},
                           {QStringLiteral("pageType"), QStringLiteral("-1")},
                           {QStringLiteral("userid"), m_userName},
                           {QStringLiteral("pass"), withPassword ? plainPassword() : QString()},
                           {QStringLiteral("keepMeSignInOption"), QStringLiteral("1")}});
}

LWTypeLibrary::DownloadItemType cEBAyLogin::ItemData() const {
    LWTypeLibrary::DownloadItemType d;
    if (m_signingIn) {
        d.Description = QStringLiteral("Log in user: ") + m_userName;
        d.Key = QStringLiteral("LOGINUSER:") + m_userName;
        d.Url = signInUrl(true);
    } else {
        d.Description = QStringLiteral("Log out current user");
        d.Key = QStringLiteral("LOGOUTUSER");
        d.Url = mMain::SiteUrl(mMain::SiteHost::SignIn, QStringLiteral("SignIn"));
    }
    d.Priority = LWTypeLibrary::eDownloadPriorityNormal;
    return d;
}

void cEBAyLogin::Error(const QString&) {
    m_context->Status(QStringLiteral("Error Downloading Data."));
    finish(false);
}

void cEBAyLogin::Complete(const QString& fileName) {
    // The sign-out page's content is never read; its arrival alone moves on to signing in.
    if (!m_signingIn) {
        m_signingIn = true;
        m_context->Status(QStringLiteral("Logging in User ") + m_userName + QStringLiteral("..."));
        if (auto* linker = m_context->Linker())
            linker->DownloadRequested(shared_from_this());
        return;
    }
    const QString text = store::CleanPage(fileName, *m_context);
    // An empty value means the page did not carry it, and the sign-in then counts as not
    // confirmed.
    const QString encoded = WelcomePagePassword(text);
    const bool confirmed = !encoded.isEmpty();
    if (confirmed) {
        // The value is stored only on success, so a failed sign-in leaves the previous EncPassword
        // in place.
        m_encPassword = encoded;
        m_context->Status(QStringLiteral("User ") + m_userName + QStringLiteral(" logged in to eBay."));
    } else {
        // Only a welcome page without the value is reported; any other page gets just the status
        // line.
        if (mMain::FoldAscii(text).contains(QLatin1String("welcome to ebay!"))) {
            // Welcomed, but without the value the other requests need: a page we cannot use.
            const QString password = plainPassword();
            mMain::ReportPageError(5, QStringLiteral("The welcome page carries no encoded password."),
                                   QStringLiteral("eBay User Login"), mMain::Masked(text, password), signInUrl(false),
                                   *m_context);
        }
        m_context->Status(QStringLiteral("Error verifying login for user ") + m_userName + u'.');
    }
    finish(confirmed);
}

void cEBAyLogin::finish(bool confirmed) {
    // A later request would start with the sign-out again.
    m_signingIn = false;
    // With no handler set, nothing is called.
    if (m_loggedIn)
        m_loggedIn(confirmed);
}

} // namespace LWParseEngine
