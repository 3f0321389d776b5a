#pragma once

#include "LWSnipeManager/ui/WebBrowser.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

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
    void ExecWB(PageCommand command) override { log << "page " + QString::number(static_cast<int>(command)); }
    // Kept until the test answers, as the page gives its text some time later.
    void PageText(std::function<void(const QString&)> done) override { pendingText.push_back(std::move(done)); }
    // Answers every page-text request so far with `text`; gives how many there were.
    int answerPageText(const QString& text) {
        auto pending = std::move(pendingText);
        pendingText.clear();
        for (auto& done : pending)
            done(text);
        return static_cast<int>(pending.size());
    }

    QStringList log;
    QString location;
    std::vector<std::function<void(const QString&)>> pendingText;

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
