#pragma once

#include "LWParseEngine/ReaderContext.h"
#include "LWParseEngine/ReaderParsers.h"
#include "LWTypeLibrary/IDownloadable.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace LWParseEngine {

// Changes the list of bidders a seller account blocks, in two requests: it reads the
// current list, applies the names added and removed (or replaces the list), and sends the
// new list back, whose answer says whether the site took it. Nothing is stored; the outcome
// is told in status lines. Hand it to cLinker::DownloadRequested as a shared pointer; it
// asks for its second page itself.
class cBlockBidderUpdate : public LWTypeLibrary::IDownloadable,
                           public std::enable_shared_from_this<cBlockBidderUpdate> {
public:
    explicit cBlockBidderUpdate(const ReaderContext& context = EngineContext()) : m_context(&context) {}

    const QString& UserName() const { return m_userName; }
    void SetUserName(const QString& userName) { m_userName = userName; }
    // As table Users keeps it (protected or plain); opened only to build a request.
    const QString& Password() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }
    bool ReplaceExisting() const { return m_replace; }
    void SetReplaceExisting(bool replace) { m_replace = replace; }
    void AddBidder(const QString& name) { m_additions << name; }
    void RemoveBidder(const QString& name) { m_removals << name; }

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

private:
    QString readUrl(bool withPassword) const;
    QString updateUrl(bool withPassword) const;
    QString plainPassword() const;
    bool buildList(const QString& fileName);
    bool checkAnswer(const QString& fileName);
    void report(const QString& description, const QString& text) const;

    const ReaderContext* m_context;
    QString m_userName;
    QString m_password;
    bool m_replace = false;
    QStringList m_additions;
    QStringList m_removals;
    bool m_updating = false;
    QString m_list; // the list the update sends, once built
};

} // namespace LWParseEngine
