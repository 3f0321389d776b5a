#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

namespace LWSnipeManager {

// The embedded web browser as the main window uses it: navigation, pages shown from text,
// and the browser's events. The program uses Qt WebEngine (LWSnipeManagerWeb); tests use a
// fake, so the window's logic runs without a web engine.
class WebBrowser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~WebBrowser() override = default;

    // The widget that shows the pages; the window places it.
    virtual QWidget* widget() = 0;
    // Navigates to an address as typed (a bare host or path gets its scheme added).
    virtual void Navigate(const QString& url) = 0;
    // Shows `html` as a page whose relative links resolve against `baseUrl`. The page gets
    // the rights of that site, never those of a local file.
    virtual void ShowHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;
    // The address of the page shown.
    virtual QString LocationURL() const = 0;

    // The page commands of the File and Edit menus; each asks the user what it needs.
    enum class PageCommand { SaveAs, PageSetup, Print, PrintPreview, Copy, SelectAll, Find };
    virtual void ExecWB(PageCommand) {}
    // Hands `done` the page's title followed by its body's markup, once the page has given
    // them; the caller's thread does not wait for them.
    virtual void PageText(std::function<void(const QString& text)> done) { done(QString()); }

signals:
    void StatusTextChange(const QString& text);
    void DownloadBegin();
    void DownloadComplete();
    void ProgressChange(int progress, int progressMax);
    // A page (or one of its frames) has been loaded.
    void DocumentComplete(const QString& url);
};

using WebBrowserFactory = std::function<std::unique_ptr<WebBrowser>(QWidget* parent)>;

} // namespace LWSnipeManager
