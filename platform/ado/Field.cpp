/*
 * Gives a recordset's columns as Field handles, each holding only the recordset pointer and a
 * position. A handle reads metadata from the recordset's m_info and passes value reads and writes
 * on to the recordset. Fields owns the handles and keeps their count in step with m_info through
 * reset. Append adds columns to a closed recordset without a source by updating the name map,
 * m_info and the handles together.
 */
#include "platform/ado/Field.h"

#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"

namespace lw::ado {

// Each accessor reads the recordset's m_info at call time, so it shows the current description of
// that position.
QString Field::Name() const { return m_rs->m_info.at(m_index).name; }
DataTypeEnum Field::Type() const { return m_rs->m_info.at(m_index).type; }
long Field::DefinedSize() const { return m_rs->m_info.at(m_index).definedSize; }
long Field::Attributes() const { return m_rs->m_info.at(m_index).attributes; }
QString Field::BaseTable() const { return m_rs->m_info.at(m_index).baseTable; }
QString Field::BaseColumn() const { return m_rs->m_info.at(m_index).baseColumn; }
QVariant Field::Value() const { return m_rs->fieldValue(m_index); }
void Field::setValue(const QVariant& value) { m_rs->setFieldValue(m_index, value); }
QVariant Field::OriginalValue() const { return m_rs->originalValue(m_index); }

// Count comes from m_info while Item is bounded by m_items; Append calls reset so that the two
// sizes agree.
int Fields::Count() const { return int(m_rs->m_info.size()); }

Field& Fields::Item(int index) {
    if (index < 0 || index >= int(m_items.size()))
        throw lw::Error(err::kItemNotFound,
                        QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                       "name or ordinal (%1).")
                            .arg(index),
                        QStringLiteral("ADODB.Fields"));
    return *m_items[size_t(index)];
}

// fieldIndexOrThrow throws for an unknown name, so the returned index needs no bounds check here.
Field& Fields::Item(const QString& name) { return *m_items[size_t(m_rs->fieldIndexOrThrow(name))]; }

int Fields::indexOf(const QString& name) const { return m_rs->fieldIndex(name); }

void Fields::Append(const QString& name, DataTypeEnum type, long definedSize, long attributes) {
    m_rs->requireClosed("Fields.Append");
    // Refused only when the recordset has a source, has not been fabricated and already knows its
    // fields; once one field has been appended, later appends pass this test.
    if (!m_rs->m_spec.source.isEmpty() && !m_rs->m_fabricated && !m_rs->m_info.isEmpty())
        throw lw::Error(err::kIllegalOperation,
                        QStringLiteral("Fields can be appended only to a recordset without a source."),
                        QStringLiteral("ADODB.Fields"));
    if (name.isEmpty() || m_rs->fieldIndex(name) >= 0)
        throw lw::Error(
            err::kAlreadyInCollection,
            QStringLiteral("Object is already in collection, or has no name. Cannot append (%1).").arg(name),
            QStringLiteral("ADODB.Fields"));
    FieldInfo f;
    f.name = name;
    f.type = type;
    // Only the two text types keep a defined size, as FieldInfo records it.
    f.definedSize = (type == adVarWChar || type == adWChar) ? definedSize : 0;
    // Unspecified attributes become nullable and may-be-null, and every appended field is
    // updatable.
    long attr = attributes == adFldUnspecified ? (adFldIsNullable | adFldMayBeNull) : attributes;
    attr |= adFldUpdatable;
    // Fixed-length is set for adWChar and every type other than the variable and long ones:
    // adInteger is fixed, adVarWChar is not.
    if (type == adWChar || !(type == adVarWChar || type == adLongVarWChar || type == adLongVarBinary))
        attr |= adFldFixed;
    if (type == adLongVarWChar || type == adLongVarBinary)
        attr |= adFldLong;
    f.attributes = attr;
    m_rs->m_fabricated = true;
    // The new position is taken before the append, so it equals the index the field receives; the
    // key is lowercased so lookups ignore case.
    m_rs->m_names.insert(name.toLower(), int(m_rs->m_info.size()));
    m_rs->m_info.append(f);
    reset(int(m_rs->m_info.size()));
}

// Trims or extends the handle list so that it holds count entries. New handles take their position
// as index, and existing handles stay where they are, so references to them remain valid when the
// list grows.
void Fields::reset(int count) {
    while (int(m_items.size()) > count)
        m_items.pop_back();
    while (int(m_items.size()) < count)
        m_items.push_back(std::unique_ptr<Field>(new Field(m_rs, int(m_items.size()))));
}

} // namespace lw::ado
