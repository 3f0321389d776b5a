#pragma once

#include "LWTypeLibrary/ISharer.h"

namespace LWTypeLibrary {

// The core library's part in sharing: the component "Core Interface Manager", shared so the
// host records its version. It offers nothing to collect and keeps nothing it is handed.
class cSharer : public ISharer {
public:
    void Terminate() override {}
    void SetLinker(cLinker*) override {}
    void SetConnection(ConnectionPtr) override {}
    Collection<IProcess> GetProcesses() override { return {}; }
    Collection<IConfiguration> GetConfigs() override { return {}; }
    Collection<IDisplay> GetDisplays() override { return {}; }
    Collection<IViewMenu> GetViewMenus() override { return {}; }
    short Major() const override;
    short Minor() const override;
    short Revision() const override;
    QString Description() const override { return QString(""); }
    void Execute() override {}
    QString Name() const override { return QStringLiteral("Core Interface Manager"); }
    void ReceiveMessage(const QString&) override {}
};

} // namespace LWTypeLibrary
