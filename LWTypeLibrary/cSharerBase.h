#pragma once

#include "LWTypeLibrary/ISharer.h"

#include <QString>

namespace LWTypeLibrary {

class cComponentContext;

// A component's version as it reports it and the update check compares it. Each component
// declares its own once, in its Version.h.
struct ComponentVersion {
    short Major = 0;
    short Minor = 0;
    short Revision = 0;
};

// The common part of every component's sharer: its name and version, the relay and the
// connection going to the component's context, and "offers nothing" for the rest. A
// component's cSharer derives from it and overrides only what the component offers
// (GetProcesses, GetConfigs, GetDisplays, GetViewMenus, Execute, ReceiveMessage, Terminate):
//
//   class cSharer : public LWTypeLibrary::cSharerBase {
//   public:
//       cSharer() : cSharerBase(QStringLiteral("View Manager"), kVersion, &mMain::Context()) {}
//       LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> GetDisplays() override;
//   };
//
// A component that keeps nothing it is handed passes no context.
class cSharerBase : public ISharer {
public:
    cSharerBase(QString name, ComponentVersion version, cComponentContext* context = nullptr);

    void Terminate() override {}
    void SetLinker(cLinker* linker) override;
    void SetConnection(ConnectionPtr connection) override;
    Collection<IProcess> GetProcesses() override { return {}; }
    Collection<IConfiguration> GetConfigs() override { return {}; }
    Collection<IDisplay> GetDisplays() override { return {}; }
    Collection<IViewMenu> GetViewMenus() override { return {}; }
    short Major() const final { return m_version.Major; }
    short Minor() const final { return m_version.Minor; }
    short Revision() const final { return m_version.Revision; }
    QString Description() const override { return QString(""); }
    void Execute() override {}
    QString Name() const final { return m_name; }
    void ReceiveMessage(const QString&) override {}

private:
    QString m_name;
    ComponentVersion m_version;
    cComponentContext* m_context;
};

} // namespace LWTypeLibrary
