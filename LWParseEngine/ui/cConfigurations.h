#pragma once

#include "LWTypeLibrary/IConfiguration.h"

#include <QPointer>

namespace LWParseEngine {

class frmConfig;

// The parse engine's settings page as the settings window takes it: the page is made on
// first use and loads its settings then.
class cConfigurations : public LWTypeLibrary::IConfiguration {
public:
    ~cConfigurations() override;
    void Save() override;
    void Show() override;
    void Hide() override;
    void Move(int left, int top, int width, int height) override;
    void Load() override;
    void Unload() override;
    QWidget* hWnd() override;
    QString Name() const override { return QStringLiteral("Internet Parsing Engine"); }

private:
    frmConfig* form();
    QPointer<frmConfig> m_form;
};

} // namespace LWParseEngine
