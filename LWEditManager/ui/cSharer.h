#pragma once

#include "LWTypeLibrary/ISharer.h"

namespace LWEditManager {

// The component "Edit Manager": the record editors, their settings page and the view menu
// "RECORDEDITOR".
class cSharer : public LWTypeLibrary::ISharer {
public:
    // Closes every editor window.
    void Terminate() override;
    void SetLinker(LWTypeLibrary::cLinker* linker) override;
    void SetConnection(LWTypeLibrary::ConnectionPtr connection) override;
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> GetProcesses() override { return {}; }
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> GetDisplays() override { return {}; }
    LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> GetViewMenus() override;
    short Major() const override;
    short Minor() const override;
    short Revision() const override;
    QString Description() const override { return QString(""); }
    void Execute() override {}
    QString Name() const override { return QStringLiteral("Edit Manager"); }
    void ReceiveMessage(const QString&) override {}
};

} // namespace LWEditManager
