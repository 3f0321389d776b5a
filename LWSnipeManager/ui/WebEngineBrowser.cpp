/*
 * Adapts a QWebEngineView to the WebBrowser interface: the constructor relays the view's load and
 * hover signals as the interface's events, and each navigation method forwards to the matching
 * view call.
 */
#include "LWSnipeManager/ui/WebEngineBrowser.h"

#include <QPageLayout>

#include <QWebEngineView>

namespace LWSnipeManager {

// The view takes the given widget as its Qt parent, which deletes it; this object itself has no
// parent.
WebEngineBrowser::WebEngineBrowser(QWidget* parent) : WebBrowser(nullptr), m_view(new QWebEngineView(parent)) {
    m_view->setObjectName(QStringLiteral("WebBrowser"));
    connect(m_view, &QWebEngineView::loadStarted, this, &WebBrowser::DownloadBegin);
    connect(m_view, &QWebEngineView::loadProgress, this, [this](int percent) { emit ProgressChange(percent, 100); });
    // A finished load resets progress to 0 of 0 and reports the view's address, whether or not the
    // load succeeded.
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool) {
        emit DownloadComplete();
        emit ProgressChange(0, 0);
        emit DocumentComplete(m_view->url().toString());
    });
    connect(m_view->page(), &QWebEnginePage::linkHovered, this, &WebBrowser::StatusTextChange);
}

WebEngineBrowser::~WebEngineBrowser() = default;

QWidget* WebEngineBrowser::widget() { return m_view; }

void WebEngineBrowser::Navigate(const QString& url) { m_view->load(QUrl::fromUserInput(url)); }

void WebEngineBrowser::ShowHtml(const QString& html, const QUrl& baseUrl) { m_view->setHtml(html, baseUrl); }

void WebEngineBrowser::GoBack() { m_view->back(); }

void WebEngineBrowser::GoForward() { m_view->forward(); }

void WebEngineBrowser::Stop() { m_view->stop(); }

void WebEngineBrowser::Refresh() { m_view->reload(); }

QString WebEngineBrowser::LocationURL() const { return m_view->url().toString(); }

} // namespace LWSnipeManager
