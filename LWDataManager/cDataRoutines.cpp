/*
 * Answers schema questions and keeps stored queries and their MetaTable versions current,
 * swallowing every failure through attempt. A null or closed connection makes each routine answer
 * false, 0 or do nothing. ensureQuery ties the parts together: it checks whether the query exists
 * and its recorded version, rebuilds it inside one transaction, and records the new version only
 * after that succeeded.
 */
#include "LWDataManager/cDataRoutines.h"

#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "LWDataManager/Transaction.h"

#include <exception>
#include <limits>

namespace LWDataManager {

namespace {

// Null and closed connections both count as not open.
bool isOpen(const LWTypeLibrary::ConnectionPtr& connection) {
    return connection && connection->State() == lw::ado::adStateOpen;
}

// Runs `f` and reports whether it got through; these routines never pass a failure on.
template <class F> bool attempt(F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

enum class Kind { View, Procedure };

bool queryExists(Kind kind, const QString& name, const LWTypeLibrary::ConnectionPtr& connection) {
    if (!isOpen(connection))
        return false;
    bool found = false;
    // A catalog failure leaves found false, so a catalog that cannot be read makes the query count
    // as absent.
    attempt([&] {
        lw::ado::Catalog catalog(*connection);
        found = kind == Kind::View ? catalog.view(name).has_value() : catalog.procedure(name).has_value();
    });
    return found;
}

void ensureQuery(Kind kind, const QString& name, short version, const QString& text,
                 const LWTypeLibrary::ConnectionPtr& connection) {
    if (!isOpen(connection))
        return;
    // Example: a view that exists with recorded version 3, asked for version 3, returns here;
    // asked for 4, it is dropped and made again. A missing query is made whatever version is
    // recorded.
    const bool exists = queryExists(kind, name, connection);
    if (exists && cDataRoutines::LWGetMetaVersion(name, connection) >= version)
        return;
    const bool made = attempt([&] {
        lw::ado::Catalog catalog(*connection);
        // Dropping and making again happen together, so that a text the database refuses
        // leaves the old query in place and its version unrecorded: the next call tries again.
        Transaction whole(*connection);
        if (kind == Kind::View) {
            if (exists)
                catalog.dropView(name);
            catalog.appendView(name, text);
        } else {
            if (exists)
                catalog.dropProcedure(name);
            catalog.appendProcedure(name, text);
        }
        whole.commit();
    });
    // A failed version write is ignored; the query then stands under its old version and is
    // rebuilt at the next call.
    if (made)
        cDataRoutines::LWSetMetaVersion(name, version, connection);
}

} // namespace

bool cDataRoutines::LWProcedureExists(const QString& sProcedure, const LWTypeLibrary::ConnectionPtr& oConnection) {
    return queryExists(Kind::Procedure, sProcedure, oConnection);
}

bool cDataRoutines::LWViewExists(const QString& sView, const LWTypeLibrary::ConnectionPtr& oConnection) {
    return queryExists(Kind::View, sView, oConnection);
}

bool cDataRoutines::LWTableExists(const QString& sTable, const LWTypeLibrary::ConnectionPtr& oConnection) {
    if (!isOpen(oConnection))
        return false;
    bool found = false;
    attempt([&] { found = lw::ado::Catalog(*oConnection).tableExists(sTable); });
    return found;
}

void cDataRoutines::LWEnsureView(const QString& QueryName, short Version, const QString& CommandText,
                                 const LWTypeLibrary::ConnectionPtr& oConnection) {
    ensureQuery(Kind::View, QueryName, Version, CommandText, oConnection);
}

void cDataRoutines::LWEnsureProcedure(const QString& QueryName, short Version, const QString& CommandText,
                                      const LWTypeLibrary::ConnectionPtr& oConnection) {
    ensureQuery(Kind::Procedure, QueryName, Version, CommandText, oConnection);
}

short cDataRoutines::LWGetMetaVersion(const QString& sObject, const LWTypeLibrary::ConnectionPtr& oConnection) {
    if (!isOpen(oConnection))
        return 0;
    short version = 0;
    attempt([&] {
        auto rs =
            oConnection->Execute(QStringLiteral("SELECT MT_Version FROM MetaTable WHERE MT_Object = ?"), {sObject});
        // No row for the object: the version stays 0.
        if (rs->Eof())
            return;
        bool ok = false;
        // Read through text, so a numeric or a textual value both parse; anything not a whole
        // number or outside short's range, such as 70000, leaves 0.
        const qlonglong v = rs->Collect(0).toString().toLongLong(&ok);
        if (ok && v >= std::numeric_limits<short>::min() && v <= std::numeric_limits<short>::max())
            version = static_cast<short>(v);
    });
    return version;
}

bool cDataRoutines::LWSetMetaVersion(const QString& sObject, short Value,
                                     const LWTypeLibrary::ConnectionPtr& oConnection) {
    if (!isOpen(oConnection))
        return false;
    // False when either statement throws.
    return attempt([&] {
        long changed = 0;
        oConnection->Execute(QStringLiteral("UPDATE MetaTable SET MT_Version = ? WHERE MT_Object = ?"),
                             {int(Value), sObject}, &changed);
        // Update first; only when no row matched is a row inserted, keeping one row per object.
        if (changed == 0)
            oConnection->Execute(QStringLiteral("INSERT INTO MetaTable (MT_Object, MT_Version) VALUES (?, ?)"),
                                 {sObject, int(Value)});
    });
}

} // namespace LWDataManager
