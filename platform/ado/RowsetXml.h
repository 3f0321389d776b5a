#pragma once

#include "platform/ado/Field.h"

#include <QByteArray>
#include <QVariant>
#include <QVector>
#include <vector>

namespace lw::ado {

// The content of a saved recordset: its fields and its rows of typed values.
struct RecordsetImage {
    QVector<FieldInfo> fields;
    std::vector<QVector<QVariant>> rows;
};

// ADO's XML rowset persistence layout: the fields' schema, then one z:row element per row
// whose attributes are the values; a Null value is left out of its row. It needs no database,
// so programs that must start without SQLite (the launcher) read and write it too.
QByteArray rowsetToXml(const RecordsetImage& image);
// Strict: a document that is malformed, cut short or holds a value its field cannot take is
// refused whole (lw::Error).
RecordsetImage rowsetFromXml(const QByteArray& data);

} // namespace lw::ado
