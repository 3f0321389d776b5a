#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace LWParseEngine {

// A page the hidden browser has finished loading: its address, its title and the inner
// HTML of its body.
struct PageLoad {
    QString url;
    QString title;
    QString body;
    bool operator==(const PageLoad&) const = default;
};

// The browser the parse engine drives through pages whose own scripts must run (the
// relisting pages). It is never shown. The program gives it a web engine that shares the
// main browser's profile, so it carries the user's signed-in session; tests script it.
class HiddenBrowser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HiddenBrowser() override = default;

    virtual void Navigate(const QString& url) = 0;
    // Runs `script` in the window of the page shown, beside the page's own scripts.
    virtual void RunScript(const QString& script) = 0;
    virtual void Stop() = 0;

signals:
    // Raised once the top page has loaded. A browser may report one document more than once.
    void PageLoaded(const LWParseEngine::PageLoad& page);
};

// How the program makes the one hidden browser of the process.
using HiddenBrowserFactory = std::function<std::unique_ptr<HiddenBrowser>()>;
void SetHiddenBrowserFactory(HiddenBrowserFactory factory);
// The hidden browser, made on first use and kept until ReleaseHiddenBrowser; null when no
// factory was set or it made none.
HiddenBrowser* TheHiddenBrowser();
// Deletes the hidden browser (the program does so before its web engine goes down).
void ReleaseHiddenBrowser();

} // namespace LWParseEngine
