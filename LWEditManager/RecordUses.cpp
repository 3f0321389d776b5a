/*
 * Runs each kind's count query with the value bound, skips the kinds that count none, and joins
 * the rest into one phrase whose total is the sum of the counts.
 */
#include "LWEditManager/RecordUses.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QStringList>

namespace LWEditManager {

RecordUses UsesOf(const LWTypeLibrary::ConnectionPtr& connection, const QVariant& value,
                  const std::vector<RecordUse>& kinds) {
    RecordUses uses;
    // With no connection or a Null value, the text is empty and the total 0.
    if (!connection || value.isNull())
        return uses;
    QStringList parts;
    for (const RecordUse& kind : kinds) {
        auto rs = connection->Execute(QString::fromLatin1(kind.countSql), {value});
        const int count = rs->Eof() ? 0 : rs->Collect(0).toInt();
        if (count <= 0)
            continue;
        parts << QString::fromLatin1(count == 1 ? kind.one : kind.many).arg(count);
        uses.total += count;
    }
    // Three parts a, b and c give "a, b and c".
    if (parts.size() > 1)
        uses.text = parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.last();
    else
        uses.text = parts.value(0);
    return uses;
}

} // namespace LWEditManager
