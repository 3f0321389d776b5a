#pragma once

#include "LWTypeLibrary/ISharer.h"

namespace LWDataManager {

// The data manager's part in sharing: the component "DataManager". It offers nothing to
// collect and keeps nothing it is handed; the connection it serves comes from cDataManager.
class cSharer : public LWTypeLibrary::ISharer {
public:
    void Terminate() override {}
    void SetLinker(LWTypeLibrary::cLinker*) override {}
    void SetConnection(LWTypeLibrary::ConnectionPtr) override {}
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> GetProcesses() override { return {}; }
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override { return {}; }
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> GetDisplays() override { return {}; }
    LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> GetViewMenus() override { return {}; }
    short Major() const override;
    short Minor() const override;
    short Revision() const override;
    QString Description() const override { return QString(""); }
    void Execute() override {}
    QString Name() const override { return QStringLiteral("DataManager"); }
    void ReceiveMessage(const QString&) override {}
};

} // namespace LWDataManager
