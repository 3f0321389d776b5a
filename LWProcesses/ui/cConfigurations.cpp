/*
 * Wraps the settings widget frmConfigurations so that it is built lazily: every member goes
 * through page(), which creates the widget and fills it from the stored settings on first use.
 * Because of this, Save, Show or hWnd called before Load still start from the stored values.
 */
#include "LWProcesses/ui/cConfigurations.h"

#include "LWProcesses/ui/frmConfigurations.h"

namespace LWProcesses {

namespace {
constexpr int TwipsPerPixel = 15;
}

cConfigurations::~cConfigurations() { Unload(); }

frmConfigurations* cConfigurations::page() {
    if (!m_page) {
        m_page = new frmConfigurations();
        m_page->LoadSettings();
    }
    return m_page;
}

void cConfigurations::Save() { page()->Save(); }
void cConfigurations::Show() { page()->show(); }
void cConfigurations::Hide() { page()->hide(); }

void cConfigurations::Move(int left, int top, int width, int height) {
    // The host gives twips and the widget takes pixels, so each value is divided by 15 with
    // integer division: 1500 becomes 100, and 1510 also becomes 100.
    page()->setGeometry(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel);
}

void cConfigurations::Load() { page(); }

// The settings window may have embedded the page, and then deletes it with itself.
void cConfigurations::Unload() { delete m_page.data(); }

QWidget* cConfigurations::hWnd() { return page(); }

} // namespace LWProcesses
