#pragma once

#include "LWTypeLibrary/Collection.h"

#include <QString>
#include <memory>

namespace lw::ado {
class Connection;
}

namespace LWTypeLibrary {

class cLinker;
class IProcess;
class IConfiguration;
class IDisplay;
class IViewMenu;

// The one database connection of the run; replaced every 25 minutes.
using ConnectionPtr = std::shared_ptr<lw::ado::Connection>;

// The entry object of a component: how the host learns its name and version, hands it the
// connection and the relay, and collects what it offers.
class ISharer {
public:
    virtual ~ISharer() = default;
    virtual void Terminate() = 0;
    virtual void SetLinker(cLinker* linker) = 0; // the one relay; outlives every component
    virtual void SetConnection(ConnectionPtr connection) = 0;
    virtual Collection<IProcess> GetProcesses() = 0;
    virtual Collection<IConfiguration> GetConfigs() = 0;
    virtual Collection<IDisplay> GetDisplays() = 0;
    virtual Collection<IViewMenu> GetViewMenus() = 0;
    virtual short Major() const = 0;
    virtual short Minor() const = 0;
    virtual short Revision() const = 0;
    virtual QString Description() const = 0;
    virtual void Execute() = 0;
    virtual QString Name() const = 0;
    virtual void ReceiveMessage(const QString& msg) = 0;
};
using ISharerPtr = std::shared_ptr<ISharer>;

// Offered beside ISharer by a component that has an update list.
class IUpdateable {
public:
    virtual ~IUpdateable() = default;
    virtual QString UpdateSource() const = 0;
};

} // namespace LWTypeLibrary
