#pragma once

#include "LWTypeLibrary/IConfiguration.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWTypeLibrary/cSharerBase.h"

#include <functional>

namespace LWSnipeManager {

// The main program's own component, "Application", shared first. Through it the shell
// receives the connection and the relay it uses everywhere (its Context()), and it
// offers the connection renewal process, the update check and the General Settings page.
class cSharer : public LWTypeLibrary::cSharerBase, public LWTypeLibrary::IUpdateable {
public:
    // The shell's parts that live in other libraries: the update check process and the
    // General Settings page. Each is offered when its maker is given.
    struct Parts {
        std::function<LWTypeLibrary::IProcessPtr()> updateChecker;
        std::function<LWTypeLibrary::IConfigurationPtr()> generalSettings;
    };

    cSharer() : cSharer(Parts{}) {}
    explicit cSharer(Parts parts);

    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> GetProcesses() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override;

    QString UpdateSource() const override;

private:
    Parts m_parts;
};

} // namespace LWSnipeManager
