/*
 * The component's entry object. It hands the host new process objects and the settings page on
 * each request, routes the host's messages and clears mMain's shared snipe state on shutdown. The
 * base class receives the name, the version and mMain's context, so a linker or connection set on
 * the sharer is the one found in mMain::Context().
 */
#include "LWProcesses/ui/cSharer.h"

#include "LWProcesses/SnipeSummary.h"
#include "LWProcesses/Version.h"
#include "LWProcesses/cSnipeCheck.h"
#include "LWProcesses/cSnipeRefresh.h"
#include "LWProcesses/cWatchUpdate.h"
#include "LWProcesses/mMain.h"
#include "LWProcesses/ui/cConfigurations.h"
#include "LWTypeLibrary/SettingKey.h"

namespace LWProcesses {

cSharer::cSharer() : cSharerBase(QStringLiteral("Standard Processes"), kVersion, &mMain::Context()) {}

LWTypeLibrary::Collection<LWTypeLibrary::IProcess> cSharer::GetProcesses() {
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> processes;
    // A new instance is made for every call, so two GetProcesses calls never share a process
    // object.
    processes.Add(std::make_shared<cWatchUpdate>());
    processes.Add(std::make_shared<cSnipeCheck>());
    processes.Add(std::make_shared<cSnipeRefresh>());
    return processes;
}

LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> cSharer::GetConfigs() {
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> configs;
    configs.Add(std::make_shared<cConfigurations>());
    return configs;
}

void cSharer::ReceiveMessage(const QString& msg) {
    if (msg == QLatin1String("SHOWSNIPES"))
        ShowSnipes();
}

void cSharer::Terminate() {
    // Both shared values go back to their empty state, so a later start of the component reads the
    // snipes and the refresh time anew.
    mMain::SetPendingSnipes(nullptr);
    mMain::SetLastRefresh(mMain::ZeroDate());
}

QString cSharer::UpdateSource() const {
    return LWTypeLibrary::Keys::ProductSite.Get() + QStringLiteral("/download/components/version1/genprocessdata.xml");
}

} // namespace LWProcesses
