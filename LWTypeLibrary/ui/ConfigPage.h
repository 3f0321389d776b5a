#pragma once

#include "LWTypeLibrary/IConfiguration.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <utility>

namespace LWTypeLibrary {

// A component's settings page as the settings window takes it: one page window of class
// `Form` (a widget with LoadSettings() and Save()), made and filled from the settings on
// first use.
template <class Form> class ConfigPage : public IConfiguration {
public:
    explicit ConfigPage(QString name) : m_name(std::move(name)) {}
    ~ConfigPage() override { Unload(); }

    void Save() override { page()->Save(); }
    void Show() override { page()->show(); }
    // A page not made yet has nothing to hide.
    void Hide() override {
        if (m_page)
            m_page->hide();
    }
    void Move(int left, int top, int width, int height) override {
        constexpr int TwipsPerPixel = 15;
        page()->setGeometry(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel);
    }
    void Load() override { page(); }
    // The settings window may have embedded the page and deleted it with itself: the page is
    // then already gone, and the next use makes a new one.
    void Unload() override { delete m_page.data(); }
    QWidget* hWnd() override { return page(); }
    QString Name() const override { return m_name; }

private:
    // A page whose settings could not be loaded is not kept: its Save would write what the
    // controls start with over the stored settings.
    Form* page() {
        if (!m_page) {
            auto made = std::make_unique<Form>();
            made->LoadSettings();
            m_page = made.release();
        }
        return m_page;
    }

    QString m_name;
    QPointer<Form> m_page;
};

} // namespace LWTypeLibrary
