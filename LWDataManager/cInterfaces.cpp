/*
 * Brings the interface views up to date on an open connection and reports whether every view now
 * stands. UpdateInterfaces holds the connection in m_connection only for the length of one call,
 * and CreateInterface relies on it being set, so CreateInterface must only run from inside
 * UpdateInterfaces. When the recorded "Interfaces" version is current, only views that are absent
 * from the catalog are built. Otherwise every view is built again.
 */
#include "LWDataManager/cInterfaces.h"

#include "LWDataManager/InterfaceQueries.h"
#include "LWDataManager/Transaction.h"
#include "LWDataManager/cDataRoutines.h"

#include "platform/ado/Catalog.h"

#include <QSet>

namespace LWDataManager {

namespace {
const QString kInterfaces = QStringLiteral("Interfaces");
}

bool cInterfaces::UpdateInterfaces(const LWTypeLibrary::ConnectionPtr& connection) {
    if (!connection || connection->State() != lw::ado::adStateOpen)
        return false;
    m_connection = connection;
    // A recorded version equal to or above kInterfacesVersion counts as current. A database that
    // has never been versioned reads below it, so every view is rebuilt.
    const bool current = cDataRoutines::LWGetMetaVersion(kInterfaces, connection) >= kInterfacesVersion;
    bool allStand = true;
    try {
        QSet<QString> present;
        // The names are lowercased on both sides, so a view that differs only in letter case still
        // counts as present.
        if (current)
            for (const lw::ado::View& view : lw::ado::Catalog(*connection).views())
                present.insert(view.name.toLower());
        // One commit for the lot; each view is its own step inside it.
        Transaction all(*connection);
        for (const InterfaceQuery& query : interfaceQueries())
            if (!current || !present.contains(query.name.toLower()))
                allStand = CreateInterface(query.name, query.sql) && allStand;
        all.commit();
    } catch (const std::exception&) {
        allStand = false;
    }
    // The version is written only when every view stands, so a partial build is tried again at the
    // next call.
    if (allStand && !current)
        allStand = cDataRoutines::LWSetMetaVersion(kInterfaces, kInterfacesVersion, connection);
    // The connection is reset on both the success and the failure path once the try block is left,
    // so no connection is kept between calls.
    m_connection.reset();
    return allStand;
}

// Returns false instead of throwing, so the caller can go on to the next view.
bool cInterfaces::CreateInterface(const QString& name, const QString& text) {
    try {
        lw::ado::Catalog catalog(*m_connection);
        Transaction step(*m_connection);
        // A view or a procedure may hold the name; either gives way to the new view.
        if (catalog.view(name))
            catalog.dropView(name);
        if (catalog.procedure(name))
            catalog.dropProcedure(name);
        catalog.appendView(name, text);
        step.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace LWDataManager
