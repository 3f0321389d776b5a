#pragma once

#include "LWParseEngine/ReaderContext.h"
#include "LWTypeLibrary/IDownloadable.h"

#include <QString>

namespace LWParseEngine {

enum enumFeedBackType { ePositiveFeedBack = 0, eNeutralFeedBack = 1, eNegativeFeedBack = 2 };

// Leaves feedback for the other party of one auction, in one request, and records the
// outcome ("Successfully Sent" or "Error Sending", with the local time) on the matching row
// of FeedBacks. The request is always sent to the site, never answered from a cache.
class cFeedBackSender : public LWTypeLibrary::IDownloadable {
public:
    explicit cFeedBackSender(const ReaderContext& context = EngineContext()) : m_context(&context) {}

    const QString& Auction() const { return m_auction; }
    void SetAuction(const QString& auction) { m_auction = auction; }
    const QString& UserName() const { return m_userName; }
    void SetUserName(const QString& userName) { m_userName = userName; }
    const QString& Recipient() const { return m_recipient; }
    void SetRecipient(const QString& recipient) { m_recipient = recipient; }
    // As a sign-in leaves it, or as table Users keeps a password (protected or plain); it
    // is opened only to build the request.
    const QString& EncPassword() const { return m_encPassword; }
    void SetEncPassword(const QString& password) { m_encPassword = password; }
    int FeedBackType() const { return m_type; }
    void SetFeedBackType(int type) { m_type = type; }
    const QString& Comment() const { return m_comment; }
    void SetComment(const QString& comment) { m_comment = comment; }

    // "negative" for 2, "neutral" for 1, "positive" for any other value.
    static QString TypeWord(int type);
    // The status line of an answer whose outcome its row could not take.
    static QString NotRecordedText(const QString& recipient, bool sent, const QString& why);

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

private:
    QString url(bool forReport) const;

    const ReaderContext* m_context;
    QString m_auction;
    QString m_userName;
    QString m_recipient;
    QString m_encPassword;
    int m_type = ePositiveFeedBack;
    QString m_comment;
};

} // namespace LWParseEngine
