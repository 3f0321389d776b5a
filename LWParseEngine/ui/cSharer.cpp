#include "LWParseEngine/ui/cSharer.h"

#include "LWParseEngine/Version.h"
#include "LWParseEngine/MaskedPages.h"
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
    bool successes = false;
    try {
        if (connection && connection->State() == lw::ado::adStateOpen)
            if (const int interrupted = SendingMarks::ResolveInterrupted(connection, &successes))
                lw::postNotice(SendingMarks::InterruptedNotice(interrupted));
    } catch (const std::exception& e) {
        lw::postNotice(QStringLiteral("Snipes interrupted while being sent could not be looked at: ") +
                       QString::fromLocal8Bit(e.what()));
    }
    cSharerBase::SetConnection(std::move(connection));
    // A success an ended run left counts for its basket like any other. At the start the
    // scheduler has no processes yet: the start-up hook asks then.
    m_basketsToCheck |= successes;
    if (m_started)
        checkBaskets();
}

void cSharer::Execute() {
    m_started = true;
    checkBaskets();
}

void cSharer::Terminate() {
    // A bid's answer still being masked is kept in Reports before the program ends.
    MaskedPages::FinishBeforeEnd();
    // Whatever ends the program: what memory alone holds is saved if it can be, else kept in
    // the spare copy for the next start.
    try {
        if (const auto connection = mMain::Context().Connection();
            connection && connection->State() == lw::ado::adStateOpen)
            SendingMarks::SaveBeforeEnd(connection);
    } catch (const std::exception& e) {
        qWarning("Bid outcomes could not be saved as Lotwise ended: %s", e.what());
    }
}

void cSharer::checkBaskets() {
    if (!m_basketsToCheck)
        return;
    m_basketsToCheck = false;
    mMain::Context().RequestProcess(QStringLiteral("SNIPEBASKETUPDATE"));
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
