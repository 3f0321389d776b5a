/*
 * Keeps named procedures as rows of the LW_Procedures table, one row per name, with the parameter
 * list stored as a compact JSON array of name and type objects. find, remove and names first check
 * that the table exists and treat a missing table as an empty store, so only put creates it. put
 * prepares the procedure text before it touches the table, then inserts the row or, when the name
 * is already taken, overwrites it.
 */
#include "platform/ado/Procedures.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Statement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lw::ado::procedures {
namespace {

const QString kSource = QStringLiteral("ADOX.Procedures");

// Each parameter becomes an object with "name" and the integer value of its type, in list order,
// so that decodeParameters can restore the calling order.
QString encodeParameters(const QList<ProcedureParameter>& params) {
    QJsonArray a;
    for (const auto& p : params)
        a.append(QJsonObject{{QStringLiteral("name"), p.name}, {QStringLiteral("type"), int(p.type)}});
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

QList<ProcedureParameter> decodeParameters(const QString& text) {
    QList<ProcedureParameter> out;
    // Text that is not valid JSON, or not an array, gives an empty array, so a damaged column
    // decodes to no parameters rather than failing.
    const QJsonArray a = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const auto& v : a) {
        const QJsonObject o = v.toObject();
        out.append({o.value(QStringLiteral("name")).toString(),
                    DataTypeEnum(o.value(QStringLiteral("type")).toInt(adVariant))});
    }
    return out;
}

} // namespace

std::optional<Procedure> find(Connection& connection, const QString& name) {
    if (!connection.objectExists(QLatin1String(kTable), QStringLiteral("table")))
        return std::nullopt;
    Statement st(
        connection.handle(),
        QStringLiteral("SELECT Name, Parameters, CommandText FROM %1 WHERE Name = ?").arg(QLatin1String(kTable)),
        kSource);
    // The Name column is declared COLLATE NOCASE, so "Foo" also finds a row stored as "FOO".
    st.bindAll({name});
    if (!st.step())
        return std::nullopt;
    return Procedure{st.column(0).toString(), decodeParameters(st.column(1).toString()), st.column(2).toString()};
}

void put(Connection& connection, const Procedure& procedure) {
    // A text that does not prepare would only fail later, at every call.
    Statement check(connection.handle(), procedure.commandText, kSource);
    Statement(connection.handle(),
              QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Name TEXT NOT NULL COLLATE NOCASE "
                             "PRIMARY KEY, Parameters TEXT NOT NULL DEFAULT '[]', "
                             "CommandText TEXT NOT NULL)")
                  .arg(QLatin1String(kTable)),
              kSource)
        .step();
    // Because Name is the NOCASE primary key, putting "FOO" over an existing "Foo" updates that
    // row in place, taking the new spelling and keeping its rowid.
    Statement st(connection.handle(),
                 QStringLiteral("INSERT INTO %1 (Name, Parameters, CommandText) VALUES (?, ?, ?) "
                                "ON CONFLICT(Name) DO UPDATE SET Name = excluded.Name, "
                                "Parameters = excluded.Parameters, CommandText = excluded.CommandText")
                     .arg(QLatin1String(kTable)),
                 kSource);
    st.bindAll({procedure.name, encodeParameters(procedure.parameters), procedure.commandText});
    st.step();
}

bool remove(Connection& connection, const QString& name) {
    if (!connection.objectExists(QLatin1String(kTable), QStringLiteral("table")))
        return false;
    Statement st(connection.handle(), QStringLiteral("DELETE FROM %1 WHERE Name = ?").arg(QLatin1String(kTable)),
                 kSource);
    st.bindAll({name});
    st.step();
    // changes() reports the rows the DELETE removed, so an unknown name gives false.
    return st.changes() > 0;
}

QStringList names(Connection& connection) {
    QStringList out;
    if (!connection.objectExists(QLatin1String(kTable), QStringLiteral("table")))
        return out;
    // Rows are listed by rowid, which follows creation order, and an upsert keeps the old rowid,
    // so a replaced procedure keeps its place.
    Statement st(connection.handle(), QStringLiteral("SELECT Name FROM %1 ORDER BY rowid").arg(QLatin1String(kTable)),
                 kSource);
    while (st.step())
        out.append(st.column(0).toString());
    return out;
}

} // namespace lw::ado::procedures
