#include "platform/ado/RecordsetPersist.h"

#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"

namespace lw::ado {

void RecordsetPersist::save(Recordset&, const QString&, PersistFormatEnum) {
    throw lw::Error(err::kIllegalOperation, QStringLiteral("Saving is not available yet."),
                    QStringLiteral("ADODB.Recordset"));
}

void RecordsetPersist::load(Recordset&, const QString&) {
    throw lw::Error(err::kIllegalOperation, QStringLiteral("Opening a file is not available yet."),
                    QStringLiteral("ADODB.Recordset"));
}

} // namespace lw::ado
