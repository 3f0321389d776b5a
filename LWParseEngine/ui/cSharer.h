#pragma once

#include "LWTypeLibrary/ISharer.h"

namespace LWParseEngine {

// The component "Parsing Engine": hands the host the site clock and the basket limits as
// processes and its settings page, and keeps the relay and connection the host hands it
// for every parse-engine object.
class cSharer : public LWTypeLibrary::ISharer {
public:
    void Terminate() override {}
    void SetLinker(LWTypeLibrary::cLinker* linker) override;
    void SetConnection(LWTypeLibrary::ConnectionPtr connection) override;
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> GetProcesses() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> GetDisplays() override { return {}; }
    LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> GetViewMenus() override { return {}; }
    short Major() const override { return 1; }
    short Minor() const override { return 2; }
    short Revision() const override { return 4; }
    QString Description() const override { return QString(QLatin1String("")); }
    void Execute() override {}
    QString Name() const override { return QStringLiteral("Parsing Engine"); }
    void ReceiveMessage(const QString&) override {}
};

} // namespace LWParseEngine
