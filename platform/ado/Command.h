#pragma once

#include "platform/ado/Types.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

namespace lw::ado {

// One parameter of a command. A value is converted to the parameter's type when it is bound,
// as a field converts it (adVariant: as given).
class Parameter {
public:
    Parameter(QString name, DataTypeEnum type, ParameterDirectionEnum direction, long size, QVariant value)
        : m_name(std::move(name)), m_type(type), m_direction(direction), m_size(size), m_value(std::move(value)) {}
    QString Name() const { return m_name; }
    DataTypeEnum Type() const { return m_type; }
    ParameterDirectionEnum Direction() const { return m_direction; }
    long Size() const { return m_size; }
    QVariant Value() const { return m_value; }
    void setValue(const QVariant& value) { m_value = value; }

private:
    QString m_name;
    DataTypeEnum m_type;
    ParameterDirectionEnum m_direction;
    long m_size;
    QVariant m_value;
};
using ParameterPtr = std::shared_ptr<Parameter>;

// The parameters of a command in the order they are bound.
class Parameters {
public:
    int Count() const { return int(m_items.size()); }
    Parameter& Item(int index);
    Parameter& Item(const QString& name); // case-insensitive
    Parameter& operator[](int index) { return Item(index); }
    Parameter& operator[](const QString& name) { return Item(name); }
    void Append(ParameterPtr parameter);
    void Delete(int index);

private:
    std::vector<ParameterPtr> m_items;
};

// ADO's Command: SQL text, a stored procedure or a table, run with bound parameters.
//
//   auto cmd = Command::create();
//   cmd->setActiveConnection(conn);
//   cmd->setCommandText("SELECT * FROM Snipes WHERE Sni_SnipeTime < ?");
//   cmd->Parameters().Append(cmd->CreateParameter("eBayTime", adDate, adParamInput, 0, now));
//   auto rs = cmd->Execute();
class Command {
public:
    static CommandPtr create() { return std::make_shared<Command>(); }

    ConnectionPtr ActiveConnection() const { return m_conn; }
    void setActiveConnection(ConnectionPtr connection) { m_conn = std::move(connection); }
    QString CommandText() const { return m_text; }
    void setCommandText(const QString& text) { m_text = text; }
    CommandTypeEnum CommandType() const { return m_type; }
    void setCommandType(CommandTypeEnum type) { m_type = type; }
    lw::ado::Parameters& Parameters() { return m_params; }

    ParameterPtr CreateParameter(const QString& name = QString(), DataTypeEnum type = adVariant,
                                 ParameterDirectionEnum direction = adParamInput, long size = 0,
                                 const QVariant& value = QVariant()) const;

    // Runs the command. `values`, when given, replace the parameters' values, in order. Rows
    // come back as a read-only recordset; a statement without rows gives a closed one.
    RecordsetPtr Execute(long* recordsAffected = nullptr, const QVariantList& values = {});
    // The values to bind: `values` or the parameters', converted to their types.
    QVariantList boundValues(const QVariantList& values = {}) const;

private:
    ConnectionPtr m_conn;
    QString m_text;
    CommandTypeEnum m_type = adCmdUnknown;
    lw::ado::Parameters m_params;
};

} // namespace lw::ado
