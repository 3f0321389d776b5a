#pragma once

#include "LWParseEngine/HiddenBrowser.h"

class QWebEnginePage;
class QWebEngineProfile;

namespace LWParseEngine {

// The hidden browser over a Qt WebEngine page that no view shows. Made in the profile of
// the main browser, it shares that browser's cookies, so the site sees the user signed in.
class WebEngineHiddenBrowser : public HiddenBrowser {
    Q_OBJECT
public:
    explicit WebEngineHiddenBrowser(QWebEngineProfile* profile, QObject* parent = nullptr);
    ~WebEngineHiddenBrowser() override;

    void Navigate(const QString& url) override;
    void RunScript(const QString& script) override;
    void Stop() override;

    QWebEnginePage* page() const { return m_page; }

private:
    QWebEnginePage* m_page;
};

} // namespace LWParseEngine
