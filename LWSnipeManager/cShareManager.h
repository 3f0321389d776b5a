#pragma once

#include "LWTypeLibrary/Collection.h"
#include "LWTypeLibrary/IConfiguration.h"
#include "LWTypeLibrary/IDisplay.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWTypeLibrary/ISharer.h"
#include "LWTypeLibrary/IViewMenu.h"

#include <QObject>
#include <memory>

namespace LWTypeLibrary {
class cLinker;
}

namespace LWSnipeManager {

// The component host of the start-up: opens the database, hands each component the
// connection and the one relay, and collects what the components offer, first key first.
class cShareManager : public QObject {
    Q_OBJECT
public:
    // Hands `linker` to the components; without one the share manager makes its own.
    explicit cShareManager(std::shared_ptr<LWTypeLibrary::cLinker> linker = {}, QObject* parent = nullptr);
    ~cShareManager() override;

    // Opens the database at DatabasePath() through the data manager, passing its progress
    // texts on as StatusChange, and keeps the connection. Errors reach the caller.
    LWTypeLibrary::ConnectionPtr Connection();

    // Adds one component. A member of the component that fails is passed over, so the
    // component still contributes what its other members give. Never raises.
    void Share(const LWTypeLibrary::ISharerPtr& sharer);

    const LWTypeLibrary::Collection<LWTypeLibrary::ISharer>& Sharers() const { return m_sharers; }
    const LWTypeLibrary::Collection<LWTypeLibrary::IUpdateable>& Updateables() const { return m_updateables; }
    const LWTypeLibrary::Collection<LWTypeLibrary::IProcess>& Processes() const { return m_processes; }
    const LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration>& Configurations() const { return m_configurations; }
    const LWTypeLibrary::Collection<LWTypeLibrary::IDisplay>& Displays() const { return m_displays; }
    const LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu>& ViewMenus() const { return m_viewMenus; }
    // The one relay of the run; it outlives the share manager with whoever holds it.
    const std::shared_ptr<LWTypeLibrary::cLinker>& Linker() const { return m_linker; }

signals:
    void StatusChange(const QString& status);

private:
    LWTypeLibrary::Collection<LWTypeLibrary::ISharer> m_sharers;
    LWTypeLibrary::Collection<LWTypeLibrary::IUpdateable> m_updateables;
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> m_processes;
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> m_configurations;
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> m_displays;
    LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> m_viewMenus;
    LWTypeLibrary::ConnectionPtr m_connection;
    std::shared_ptr<LWTypeLibrary::cLinker> m_linker;
};

} // namespace LWSnipeManager
