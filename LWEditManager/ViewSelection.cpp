#include "LWEditManager/ViewSelection.h"

#include "LWEditManager/WhereSort.h"
#include "platform/Error.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

#include <optional>

namespace LWEditManager {
namespace {

ViewReads* g_lent = nullptr;

// The key values of every row of `rows`; nothing when a key column is not among its fields.
std::optional<std::vector<QVariantList>> keysOf(lw::ado::Recordset& rows, const QStringList& keyColumns) {
    QList<int> at;
    for (const QString& key : keyColumns) {
        int found = -1;
        for (int i = 0; i < rows.Fields().Count() && found < 0; ++i)
            if (rows.Fields().Item(i).Name().compare(key, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            return std::nullopt;
        at << found;
    }
    std::vector<QVariantList> keys;
    for (; !rows.Eof(); rows.MoveNext()) {
        QVariantList key;
        for (int i : at)
            key << rows.Fields().Item(i).Value();
        keys.push_back(std::move(key));
    }
    return keys;
}

} // namespace

std::vector<QVariantList> ViewRowKeys(const OpenRows& open, const QString& viewSql, const EditorKind& kind) {
    if (auto keys = keysOf(*open(viewSql), kind.keyColumns))
        return std::move(*keys);
    if (auto keys = keysOf(*open(kind.baseSql + GetWhereSort(viewSql)), kind.keyColumns))
        return std::move(*keys);
    throw lw::Error(lw::ado::err::kItemNotFound,
                    QStringLiteral("The records do not hold their key columns %1.").arg(kind.keyColumns.join(u',')),
                    QStringLiteral("cViewMenu"));
}

StoredKeys ViewRowStoredKeys(const OpenRows& open, const QString& viewSql, const EditorKind& kind) {
    StoredKeys asRead(ViewRowKeys(open, viewSql, kind));
    try {
        // The key columns as the editor's store reads them: by name, typed as declared.
        const lw::ado::RecordsetPtr columns = open(kind.baseSql + QStringLiteral(" WHERE 0"));
        QVector<RecordStore::Column> keyColumns;
        for (const QString& key : kind.keyColumns)
            for (int i = 0; i < columns->Fields().Count(); ++i)
                if (const lw::ado::Field& field = columns->Fields().Item(i);
                    field.Name().compare(key, Qt::CaseInsensitive) == 0) {
                    keyColumns.push_back({field.Name(), QString(), QString(), int(field.Type()), field.DefinedSize()});
                    break;
                }
        if (keyColumns.size() == kind.keyColumns.size())
            return RecordStore::StoreKeys(asRead.keys, keyColumns);
    } catch (const lw::Error&) {
        // The editor converts them as it opens, and says what does not convert.
    }
    return asRead;
}

ViewReadsScope::ViewReadsScope(ViewReads* reads) : m_before(g_lent) { g_lent = reads; }

ViewReadsScope::~ViewReadsScope() { g_lent = m_before; }

ViewReads* ViewReadsScope::Current() { return g_lent; }

} // namespace LWEditManager
