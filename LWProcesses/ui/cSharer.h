#pragma once

#include "LWTypeLibrary/cSharerBase.h"

namespace LWProcesses {

// The component "Standard Processes", a plug-in created by "LWProcesses.cSharer": the snipe
// engine and the watched-auction update, the snipe summary and the settings page.
class cSharer : public LWTypeLibrary::cSharerBase, public LWTypeLibrary::IUpdateable {
public:
    cSharer();
    // The watched-auction update, the snipe check and the snipe refresh, in this order.
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> GetProcesses() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override;
    // "SHOWSNIPES" (exactly) shows the snipe summary; other messages are ignored.
    void ReceiveMessage(const QString& msg) override;
    // Lets go of the pending snipes: a component shared again in this process (its host started
    // anew) reads them afresh from the database.
    void Terminate() override;

    // The product site (setting Launcher/ProductSite) and the path of this component's list.
    QString UpdateSource() const override;
};

} // namespace LWProcesses
