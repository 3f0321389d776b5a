#pragma once

#include "platform/ado/Types.h"

#include <QString>

namespace lw::ado {

class Recordset;

// Saving a recordset to a file and opening it again (Recordset::Save and Open from a file).
class RecordsetPersist {
public:
    static void save(Recordset& rs, const QString& path, PersistFormatEnum format);
    static void load(Recordset& rs, const QString& path);
};

} // namespace lw::ado
