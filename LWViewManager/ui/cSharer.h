#pragma once

#include "LWTypeLibrary/ISharer.h"

namespace LWViewManager {

// The component "View Manager": keeps the connection and the relay for the view manager's
// windows and offers the host its process, settings page and displays. Its record viewer
// control is hosted by the main window apart from it.
class cSharer : public LWTypeLibrary::ISharer {
public:
    void Terminate() override;
    void SetLinker(LWTypeLibrary::cLinker* linker) override;
    void SetConnection(LWTypeLibrary::ConnectionPtr connection) override;
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> GetProcesses() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> GetDisplays() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> GetViewMenus() override { return {}; }
    short Major() const override;
    short Minor() const override;
    short Revision() const override;
    QString Description() const override { return QString(QLatin1String("")); }
    void Execute() override {}
    QString Name() const override { return QStringLiteral("View Manager"); }
    void ReceiveMessage(const QString&) override {}
};

} // namespace LWViewManager
