#pragma once

#include "platform/ado/Field.h"
#include "platform/ado/Types.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

namespace lw::ado {

class Recordset;

// The content of a saved recordset: its fields and its rows of typed values.
struct RecordsetImage {
    QVector<FieldInfo> fields;
    std::vector<QVector<QVariant>> rows;
};

// Saving a recordset to a file and opening it again (Recordset::Save, and Open of a file).
//
// XML is ADO's rowset persistence layout: the fields' schema, then one z:row element per row
// whose attributes are the values; a Null value is left out of its row. The binary form (what
// ADO calls ADTG) is our own compact layout with the same content. Both readers are strict: a
// file that is malformed, truncated or holds a value its field cannot take is refused whole.
// Files are written whole or not at all, and never over an existing file.
class RecordsetPersist {
public:
    static void save(Recordset& rs, const QString& path, PersistFormatEnum format);
    static void load(Recordset& rs, const QString& path);

    static QByteArray toXml(const RecordsetImage& image);
    static RecordsetImage fromXml(const QByteArray& data);
    static QByteArray toBinary(const RecordsetImage& image);
    static RecordsetImage fromBinary(const QByteArray& data);
};

} // namespace lw::ado
