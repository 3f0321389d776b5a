#include "LWParseEngine/ui/cSharer.h"

#include "LWParseEngine/Version.h"
#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cUpdateBaskets.h"
#include "LWParseEngine/mMain.h"
#include "LWParseEngine/ui/cConfigurations.h"
#include "LWTypeLibrary/IConfiguration.h"
#include "platform/Notices.h"
#include "platform/ado/Connection.h"

namespace LWParseEngine {

cSharer::cSharer() : cSharerBase(QStringLiteral("Parsing Engine"), kVersion, &mMain::Context()) {}

void cSharer::SetConnection(LWTypeLibrary::ConnectionPtr connection) {
    // Bids a run that ended left in flight: their rows say the outcome is unknown before
    // any snipe check can see them watching.
    try {
        if (connection && connection->State() == lw::ado::adStateOpen)
            if (const int interrupted = SendingMarks::ResolveInterrupted(connection))
                lw::postNotice(SendingMarks::InterruptedNotice(interrupted));
    } catch (const std::exception& e) {
        lw::postNotice(QStringLiteral("Snipes interrupted while being sent could not be looked at: ") +
                       QString::fromLocal8Bit(e.what()));
    }
    cSharerBase::SetConnection(std::move(connection));
}

LWTypeLibrary::Collection<LWTypeLibrary::IProcess> cSharer::GetProcesses() {
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> processes;
    processes.Add(std::make_shared<cEBayClock>());
    processes.Add(std::make_shared<cUpdateBaskets>());
    return processes;
}

LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> cSharer::GetConfigs() {
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> configs;
    configs.Add(std::make_shared<cConfigurations>());
    return configs;
}

} // namespace LWParseEngine
