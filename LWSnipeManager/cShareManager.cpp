/*
 * Hosts components at start-up. Share() asks each component for its name and version numbers and
 * records them under Versions in the settings. It hands the component the database connection,
 * which Connection() opens on first need, and the shared linker. It then collects the component's
 * processes, configuration pages, displays, view menus and, for an IUpdateable, its update source
 * into collections keyed by key or name. Each call into a component runs in its own step(), so a
 * member that throws only loses its own contribution.
 */
#include "LWSnipeManager/cShareManager.h"

#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"

namespace LWSnipeManager {

namespace {

// Runs one step of sharing; a failing step is passed over.
template <class F> void step(F&& f) {
    // catch (...) swallows every exception, lw::Error included, which is what keeps Share from
    // ever raising.
    try {
        f();
    } catch (...) {
    }
}

} // namespace

// A null linker is replaced with a new one, so m_linker is never null and every component gets the
// same relay.
cShareManager::cShareManager(std::shared_ptr<LWTypeLibrary::cLinker> linker, QObject* parent)
    : QObject(parent), m_linker(linker ? std::move(linker) : std::make_shared<LWTypeLibrary::cLinker>()) {}

cShareManager::~cShareManager() = default;

LWTypeLibrary::ConnectionPtr cShareManager::Connection() {
    emit StatusChange(QStringLiteral("Opening Database..."));
    // Each call opens again and replaces m_connection; Share calls it only while m_connection is
    // still null.
    m_connection = OpenDatabase(DatabasePath(), [this](const QString& text) { emit StatusChange(text); });
    return m_connection;
}

void cShareManager::Share(const LWTypeLibrary::ISharerPtr& sharer) {
    if (!sharer)
        return;
    QString name;
    // Records whether Name() returned; a component whose name cannot be read still contributes its
    // members but is not added to Sharers.
    bool named = false;
    step([&] {
        name = sharer->Name();
        named = true;
    });
    step([&] { emit StatusChange(QStringLiteral("Loading Component ") + name + QStringLiteral("...")); });
    const QString versions = QStringLiteral("Versions\\") + name;
    // The three numbers are written in separate steps, so a failing Minor still lets Major and
    // Revision be recorded.
    step([&] { LWTypeLibrary::LWSetSetting(versions, QStringLiteral("Major"), QString::number(sharer->Major())); });
    step([&] { LWTypeLibrary::LWSetSetting(versions, QStringLiteral("Minor"), QString::number(sharer->Minor())); });
    step([&] {
        LWTypeLibrary::LWSetSetting(versions, QStringLiteral("Revision"), QString::number(sharer->Revision()));
    });
    // If opening throws, m_connection stays null, this component is handed a null connection, and
    // the next Share tries to open again.
    step([&] {
        if (!m_connection)
            Connection();
    });
    step([&] { sharer->SetConnection(m_connection); });
    step([&] { sharer->SetLinker(m_linker.get()); });
    // The outer step covers the getter itself; the inner step per item drops only an item whose
    // key throws and keeps the rest of the list.
    step([&] {
        for (const auto& process : sharer->GetProcesses())
            step([&] { m_processes.TryAdd(process, process->Key()); });
    });
    step([&] {
        for (const auto& page : sharer->GetConfigs())
            step([&] { m_configurations.TryAdd(page, page->Name()); });
    });
    step([&] {
        for (const auto& display : sharer->GetDisplays())
            step([&] { m_displays.TryAdd(display, display->Key()); });
    });
    step([&] {
        for (const auto& menu : sharer->GetViewMenus())
            step([&] { m_viewMenus.TryAdd(menu, menu->Key()); });
    });
    step([&] {
        // Only components that also derive from IUpdateable are collected here, keyed by their
        // update source.
        if (auto* updateable = dynamic_cast<LWTypeLibrary::IUpdateable*>(sharer.get())) {
            // Shares ownership with the component itself.
            LWTypeLibrary::Collection<LWTypeLibrary::IUpdateable>::Ptr ptr(sharer, updateable);
            m_updateables.TryAdd(ptr, updateable->UpdateSource());
        }
    });
    // Added last, after its members, and only when its name is known.
    if (named)
        step([&] { m_sharers.TryAdd(sharer, name); });
}

} // namespace LWSnipeManager
