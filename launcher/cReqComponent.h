#pragma once

#include <QString>

namespace lwlaunch {

// A prerequisite that was not detected, as the prerequisites window lists it.
class cReqComponent {
public:
    QString Key;
    QString Name;
    QString Status;
    // Where an installer could be downloaded from; nothing is downloaded on this system, so
    // it stays empty and Enabled false.
    QString Location;
    QString Description;
    bool Enabled = false;
    QString DisabledMessage;
    // The page that says how to install it by hand.
    QString ManualInstallSite;
    // The Debian package that provides it.
    QString Package;
};

} // namespace lwlaunch
