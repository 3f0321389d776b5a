#pragma once

#include "platform/ado/RowsetXml.h"
#include "platform/ado/Types.h"

#include <QByteArray>
#include <QString>

namespace lw::ado {

class Recordset;

// Saving a recordset to a file and opening it again (Recordset::Save, and Open of a file).
//
// XML is ADO's rowset persistence layout (RowsetXml.h). The binary form (what ADO calls ADTG)
// is our own compact layout with the same content. Both readers are strict: a file that is
// malformed, truncated or holds a value its field cannot take is refused whole. Files are
// written whole or not at all, and never over an existing file.
class RecordsetPersist {
public:
    static void save(Recordset& rs, const QString& path, PersistFormatEnum format);
    static void load(Recordset& rs, const QString& path);

    static QByteArray toBinary(const RecordsetImage& image);
    static RecordsetImage fromBinary(const QByteArray& data);
};

} // namespace lw::ado
