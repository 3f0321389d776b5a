/*
 * Declares the WebBrowser over Qt WebEngine; create() has the WebBrowserFactory signature, so a
 * window can be handed it without naming this type.
 */
#pragma once

#include "LWSnipeManager/ui/WebBrowser.h"

class QPageLayout;
class QWebEngineView;

namespace LWSnipeManager {

// The embedded browser over Qt WebEngine.
class WebEngineBrowser : public WebBrowser {
    Q_OBJECT
public:
    explicit WebEngineBrowser(QWidget* parent);
    ~WebEngineBrowser() override;

    QWidget* widget() override;
    void Navigate(const QString& url) override;
    void ShowHtml(const QString& html, const QUrl& baseUrl) override;
    void GoBack() override;
    void GoForward() override;
    void Stop() override;
    void Refresh() override;
    QString LocationURL() const override;
    void ExecWB(PageCommand command) override;
    void PageText(std::function<void(const QString& text)> done) override;

    static std::unique_ptr<WebBrowser> create(QWidget* parent) { return std::make_unique<WebEngineBrowser>(parent); }

private:
    // Helpers behind ExecWB's SaveAs, Print and PrintPreview, and Find commands.
    void saveAs();
    void print(bool preview);
    void findOnPage();

    // Owned through Qt parenting by the widget given to the constructor, not by this object.
    QWebEngineView* m_view;
    std::unique_ptr<QPageLayout> m_pageLayout; // chosen in Page Setup, used by Print
};

} // namespace LWSnipeManager
