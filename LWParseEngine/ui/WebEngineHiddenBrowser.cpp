/*
 * Drives an offscreen QWebEnginePage as a HiddenBrowser. Navigate loads a URL, RunScript runs
 * script and discards its result, and Stop halts loading. After each load finishes, a script reads
 * the page's title and body HTML, and PageLoaded is emitted with those and the URL.
 */
#include "LWParseEngine/ui/WebEngineHiddenBrowser.h"

#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace LWParseEngine {

WebEngineHiddenBrowser::WebEngineHiddenBrowser(QWebEngineProfile* profile, QObject* parent)
    : HiddenBrowser(parent), m_page(new QWebEnginePage(profile, this)) {
    // Qt WebEngine reports a page once, when its top frame has loaded; its title and body
    // are read from the page itself, which answers asynchronously.
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool) {
        // The URL is taken when the load finishes, before the asynchronous script answers.
        const QString url = m_page->url().toString();
        // The QPointer lets the callback do nothing if the browser is destroyed before the
        // script's result arrives.
        QPointer<WebEngineHiddenBrowser> self(this);
        m_page->runJavaScript(QStringLiteral("[document.title, document.body ? document.body.innerHTML : '']"),
                              [self, url](const QVariant& result) {
                                  if (!self)
                                      return;
                                  // value() gives empty strings if the result is not a two-item
                                  // list.
                                  const QVariantList parts = result.toList();
                                  emit self->PageLoaded({url, parts.value(0).toString(), parts.value(1).toString()});
                              });
    });
}

WebEngineHiddenBrowser::~WebEngineHiddenBrowser() = default;

void WebEngineHiddenBrowser::Navigate(const QString& url) { m_page->load(QUrl(url)); }

void WebEngineHiddenBrowser::RunScript(const QString& script) { m_page->runJavaScript(script); }

void WebEngineHiddenBrowser::Stop() { m_page->triggerAction(QWebEnginePage::Stop); }

} // namespace LWParseEngine
