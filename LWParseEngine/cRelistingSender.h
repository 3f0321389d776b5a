#pragma once

#include "LWParseEngine/HiddenBrowser.h"
#include "LWParseEngine/ReaderContext.h"
#include "LWParseEngine/ReaderParsers.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace lw {
class Timer;
}

namespace LWParseEngine {

// Relists an ended auction through the hidden browser, whose pages run the site's own
// scripts: opens the item's relisting page, lets the page's script submit it, submits the
// verification page's second form and reads the new item number from the confirmation. The
// outcome ("Successfully Executed" with the new number, or "Error Executing" with "0") is
// written to the Relistings row that asked for it, once, and then the RelistingComplete
// handler is called.
//
// Every page must arrive within PageTimeoutMs of the step before it. A document the browser
// reports again is taken once. One relisting runs at a time per process, since the hidden
// browser is shared: a second one asked for meanwhile fails at once.
class cRelistingSender : public QObject {
public:
    static constexpr int PageTimeoutMs = 60 * 1000;

    explicit cRelistingSender(const ReaderContext& context = EngineContext());
    ~cRelistingSender() override;

    void SendRelisting(const QString& auction, int index);
    void SetRelistingCompleteHandler(std::function<void()> handler) { m_complete = std::move(handler); }
    // Whether a relisting is under way (its row not written yet).
    bool Running() const { return m_step != Step::Idle && m_step != Step::Done; }

private:
    enum class Step { Idle, RelistPage, Verification, Confirmation, Done };

    void onPage(const PageLoad& page);
    void onTimeout();
    void armTimeout();
    void fail(const QString& description, const QString& response, const QString& title);
    void finish(bool success, const QString& newItem);

    const ReaderContext* m_context;
    QPointer<HiddenBrowser> m_browser; // the program may release it at any time
    QMetaObject::Connection m_connection;
    std::unique_ptr<lw::Timer> m_timer;
    std::function<void()> m_complete;
    Step m_step = Step::Idle;
    QString m_auction;
    int m_index = 0;
    PageLoad m_last;
};

} // namespace LWParseEngine
