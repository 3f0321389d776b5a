#pragma once

#include "LWParseEngine/ReaderContext.h"
#include "LWParseEngine/ReaderParsers.h"
#include "LWTypeLibrary/IDownloadable.h"

#include <QString>
#include <functional>
#include <memory>

namespace LWParseEngine {

// Signs one account in, in two requests (the sign-in page, which signs the current user
// out, then the welcome command with the account), and reads the site's encoded form of the
// password from the welcome page into EncPassword. The outcome is handed to the LoggedIn
// handler once, at the end: true only when the page welcomed the user and carried the
// value. Hand it to cLinker::DownloadRequested as a shared pointer.
class cEBAyLogin : public LWTypeLibrary::IDownloadable, public std::enable_shared_from_this<cEBAyLogin> {
public:
    explicit cEBAyLogin(const ReaderContext& context = EngineContext()) : m_context(&context) {}

    const QString& UserName() const { return m_userName; }
    void SetUserName(const QString& userName) { m_userName = userName; }
    // As table Users keeps it (protected or plain); opened only to build the request.
    const QString& Password() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }
    const QString& EncPassword() const { return m_encPassword; }
    void SetEncPassword(const QString& password) { m_encPassword = password; }

    void SetLoggedInHandler(std::function<void(bool)> handler) { m_loggedIn = std::move(handler); }

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

private:
    QString signInUrl(bool withPassword) const;
    QString plainPassword() const;
    void finish(bool confirmed);

    const ReaderContext* m_context;
    QString m_userName;
    QString m_password;
    QString m_encPassword;
    bool m_signingIn = false;
    std::function<void(bool)> m_loggedIn;
};

} // namespace LWParseEngine
