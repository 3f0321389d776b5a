#pragma once

#include "LWTypeLibrary/ISharer.h"

namespace LWProcessManager {

// The component "Process Manager": takes the connection and the linker for the whole
// library and offers its settings page. Its processes come from the other components.
class cSharer : public LWTypeLibrary::ISharer {
public:
    void Terminate() override {}
    void SetLinker(LWTypeLibrary::cLinker* linker) override;
    void SetConnection(LWTypeLibrary::ConnectionPtr connection) override;
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> GetProcesses() override { return {}; }
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> GetDisplays() override { return {}; }
    LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> GetViewMenus() override { return {}; }
    short Major() const override { return 1; }
    short Minor() const override { return 2; }
    short Revision() const override { return 1; }
    QString Description() const override { return QString(""); }
    void Execute() override {}
    QString Name() const override { return QStringLiteral("Process Manager"); }
    void ReceiveMessage(const QString&) override {}
};

} // namespace LWProcessManager
