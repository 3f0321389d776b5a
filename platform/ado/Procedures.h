#pragma once

// The stored procedures of a database: named parameter queries kept in the table
// LW_Procedures, run by name with bound parameters. The catalog creates, drops and lists them
// through these functions; the command and the recordset run them.
//
// A procedure's text is SQLite SQL whose parameters are written ":name" (or '?'); its parameter
// list gives their names and types in calling order, so that the values a caller passes by
// position reach the right names and are converted to the declared types.

#include "platform/ado/Types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lw::ado {

class Connection;

struct ProcedureParameter {
    QString name;
    DataTypeEnum type = adVariant;
};

struct Procedure {
    QString name;
    QList<ProcedureParameter> parameters;
    QString commandText;
};

namespace procedures {

inline constexpr const char* kTable = "LW_Procedures";

// The procedure of that name (case-insensitive), if any.
std::optional<Procedure> find(Connection& connection, const QString& name);
// Creates or replaces the procedure (the store's table is created on first use). The text
// must prepare as one statement.
void put(Connection& connection, const Procedure& procedure);
// False when there was none.
bool remove(Connection& connection, const QString& name);
// Names in the order of their creation.
QStringList names(Connection& connection);

} // namespace procedures
} // namespace lw::ado
