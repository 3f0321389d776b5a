#pragma once

#include "LWTypeLibrary/ISharer.h"

namespace LWProcesses {

// The component "Standard Processes", a plug-in created by "LWProcesses.cSharer": the snipe
// engine and the watched-auction update, the snipe summary and the settings page.
class cSharer : public LWTypeLibrary::ISharer, public LWTypeLibrary::IUpdateable {
public:
    void Terminate() override {}
    void SetLinker(LWTypeLibrary::cLinker* linker) override;
    void SetConnection(LWTypeLibrary::ConnectionPtr connection) override;
    // The watched-auction update, the snipe check and the snipe refresh, in this order.
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> GetProcesses() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> GetDisplays() override { return {}; }
    LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> GetViewMenus() override { return {}; }
    short Major() const override;
    short Minor() const override;
    short Revision() const override;
    QString Description() const override { return QString(""); }
    void Execute() override {}
    QString Name() const override { return QStringLiteral("Standard Processes"); }
    // "SHOWSNIPES" (exactly) shows the snipe summary; other messages are ignored.
    void ReceiveMessage(const QString& msg) override;

    // The product site (setting Launcher/ProductSite) and the path of this component's list.
    QString UpdateSource() const override;
};

} // namespace LWProcesses
