#include "LWProcessManager/ui/cConfig.h"

#include "LWProcessManager/ui/frmConfig.h"

namespace LWProcessManager {

namespace {
constexpr int TwipsPerPixel = 15;
}

cConfig::~cConfig() { Unload(); }

frmConfig* cConfig::page() {
    if (!m_page) {
        m_page = new frmConfig();
        m_page->LoadSettings();
    }
    return m_page;
}

void cConfig::Save() { page()->Save(); }
void cConfig::Show() { page()->show(); }
void cConfig::Hide() { page()->hide(); }

void cConfig::Move(int left, int top, int width, int height) {
    page()->setGeometry(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel);
}

void cConfig::Load() { page(); }

// The settings window may have embedded the page, and then deletes it with itself.
void cConfig::Unload() { delete m_page.data(); }

QWidget* cConfig::hWnd() { return page(); }

} // namespace LWProcessManager
