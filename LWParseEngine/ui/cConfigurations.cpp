#include "LWParseEngine/ui/cConfigurations.h"

#include "LWParseEngine/ui/frmConfig.h"

namespace LWParseEngine {

cConfigurations::~cConfigurations() { Unload(); }

frmConfig* cConfigurations::form() {
    if (!m_form) {
        m_form = new frmConfig;
        m_form->LoadSettings();
    }
    return m_form;
}

void cConfigurations::Save() { form()->Save(); }
void cConfigurations::Show() { form()->show(); }
void cConfigurations::Hide() {
    if (m_form)
        m_form->hide();
}

void cConfigurations::Move(int left, int top, int width, int height) {
    constexpr int kTwipsPerPixel = 15;
    form()->setGeometry(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

void cConfigurations::Load() { form(); }

void cConfigurations::Unload() {
    // The settings window may have taken the page in: only a page without a parent is ours.
    if (m_form && !m_form->parent())
        delete m_form;
    m_form = nullptr;
}

QWidget* cConfigurations::hWnd() { return form(); }

} // namespace LWParseEngine
