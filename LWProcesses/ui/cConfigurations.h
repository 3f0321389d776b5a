#pragma once

#include "LWTypeLibrary/IConfiguration.h"

#include <QPointer>

namespace LWProcesses {

class frmConfigurations;

// The settings page "Standard Processes" as the settings window takes it: one page
// window, created and filled on first use.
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
    QString Name() const override { return QStringLiteral("Standard Processes"); }

private:
    frmConfigurations* page();
    QPointer<frmConfigurations> m_page;
};

} // namespace LWProcesses
