#pragma once

#include "LWTypeLibrary/IConfiguration.h"

#include <QPointer>

namespace LWProcessManager {

class frmConfig;

// The settings page "Process Manager" as the settings window takes it: one page window,
// created on first use.
class cConfig : public LWTypeLibrary::IConfiguration {
public:
    ~cConfig() override;
    void Save() override;
    void Show() override;
    void Hide() override;
    void Move(int left, int top, int width, int height) override;
    void Load() override;
    void Unload() override;
    QWidget* hWnd() override;
    QString Name() const override { return QStringLiteral("Process Manager"); }

private:
    frmConfig* page();
    QPointer<frmConfig> m_page;
};

} // namespace LWProcessManager
