#pragma once

#include "platform/ado/Types.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace lw::ado {

class Recordset;

// What a recordset knows of one of its fields.
struct FieldInfo {
    QString name;
    DataTypeEnum type = adVarWChar;
    long definedSize = 0; // characters for text; 0 for other types and Memo
    long attributes = 0;  // FieldAttributeEnum flags
    QString baseTable;    // where the value is written back; empty for an expression
    QString baseColumn;
};

// One field of the current record. Reading or writing without a current record fails with
// err::kNoCurrentRecord; writing to a read-only recordset or an expression with kNotUpdatable.
class Field {
public:
    QString Name() const;
    DataTypeEnum Type() const;
    long DefinedSize() const;
    long Attributes() const;
    QString BaseTable() const;
    QString BaseColumn() const;

    // The value in the current record (the edited value while an edit is pending); a null
    // QVariant for Null. Types: see TypeMap.h.
    QVariant Value() const;
    // Starts or continues the edit of the current record; written by Update. The value is
    // converted and checked against the field's type and size here.
    void setValue(const QVariant& value);
    // The value as it was read, before the pending edit.
    QVariant OriginalValue() const;

private:
    friend class Fields;
    Field(Recordset* rs, int index) : m_rs(rs), m_index(index) {}
    Recordset* m_rs;
    int m_index;
};

// The fields of a recordset, by position (0-based) or by name (case-insensitive).
class Fields {
public:
    int Count() const;
    Field& Item(int index);
    Field& Item(const QString& name);
    Field& operator[](int index) { return Item(index); }
    Field& operator[](const QString& name) { return Item(name); }
    // -1 when there is no such field.
    int indexOf(const QString& name) const;

    // Adds a field to a closed recordset that has no source (a fabricated one), before Open().
    void Append(const QString& name, DataTypeEnum type, long definedSize = 0, long attributes = adFldUnspecified);

private:
    friend class Recordset;
    explicit Fields(Recordset* rs) : m_rs(rs) {}
    void reset(int count);
    Recordset* m_rs;
    std::vector<std::unique_ptr<Field>> m_items;
};

} // namespace lw::ado
