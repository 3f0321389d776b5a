#pragma once

#include "LWSnipeManager/ui/WebBrowser.h"

#include <QStringList>
#include <QWidget>

namespace LWSnipeManager::test {

// A browser that loads nothing and records what it is asked to show.
class FakeWebBrowser : public WebBrowser {
public:
    explicit FakeWebBrowser(QWidget* parent) : m_widget(new QWidget(parent)) {}
    QWidget* widget() override { return m_widget; }
    void Navigate(const QString& url) override {
        log << "navigate " + url;
        location = url;
    }
    void ShowHtml(const QString& html, const QUrl& baseUrl) override {
        log << "html " + html + " at " + baseUrl.toString();
    }
    void GoBack() override { log << "back"; }
    void GoForward() override { log << "forward"; }
    void Stop() override { log << "stop"; }
    void Refresh() override { log << "refresh"; }
    QString LocationURL() const override { return location; }

    QStringList log;
    QString location;

    // The factory for frmBrowser; `last` receives the browser it made.
    static WebBrowserFactory factory(FakeWebBrowser*& last) {
        return [&last](QWidget* parent) {
            auto browser = std::make_unique<FakeWebBrowser>(parent);
            last = browser.get();
            return std::unique_ptr<WebBrowser>(std::move(browser));
        };
    }

private:
    QWidget* m_widget;
};

} // namespace LWSnipeManager::test
