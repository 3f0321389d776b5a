#pragma once

#include "LWTypeLibrary/IConfiguration.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWTypeLibrary/ISharer.h"

#include <functional>

namespace LWSnipeManager {

// The main program's own component, "Application", shared first. Through it the shell
// receives the connection and the relay it uses everywhere (gConnection, gLinker), and it
// offers the connection renewal process, the update check and the General Settings page.
class cSharer : public LWTypeLibrary::ISharer, public LWTypeLibrary::IUpdateable {
public:
    // The shell's parts that may come from elsewhere: the update check process (by default
    // cAutoUpdater) and the General Settings page (offered when its maker is given).
    struct Parts {
        std::function<LWTypeLibrary::IProcessPtr()> updateChecker;
        std::function<LWTypeLibrary::IConfigurationPtr()> generalSettings;
    };

    cSharer() = default;
    explicit cSharer(Parts parts) : m_parts(std::move(parts)) {}

    static constexpr short VersionMajor = 1;
    static constexpr short VersionMinor = 2;
    static constexpr short VersionRevision = 10;

    void Terminate() override {}
    void SetLinker(LWTypeLibrary::cLinker* linker) override;
    void SetConnection(LWTypeLibrary::ConnectionPtr connection) override;
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> GetProcesses() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> GetDisplays() override { return {}; }
    LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> GetViewMenus() override { return {}; }
    short Major() const override { return VersionMajor; }
    short Minor() const override { return VersionMinor; }
    short Revision() const override { return VersionRevision; }
    QString Description() const override { return QString(""); }
    void Execute() override {}
    QString Name() const override { return QStringLiteral("Application"); }
    void ReceiveMessage(const QString&) override {}

    QString UpdateSource() const override;

private:
    Parts m_parts;
};

} // namespace LWSnipeManager
