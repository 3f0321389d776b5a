// Keys made ready for a store where they were read, apart from the window's thread.
#include "LWEditManager/RecordStore.h"

#include "platform/Error.h"
#include "platform/ado/Errors.h"

namespace LWEditManager {

QString RecordStore::KeyForm(const Column& column) {
    return QStringLiteral("%1(%2)").arg(column.type).arg(column.size);
}

StoredKeys RecordStore::StoreKeys(const std::vector<QVariantList>& keys, const QVector<Column>& keyColumns) {
    StoredKeys stored;
    stored.keys.reserve(keys.size());
    for (const QVariantList& key : keys) {
        if (key.size() != keyColumns.size())
            throw lw::Error(lw::ado::err::kInvalidArgument, QStringLiteral("A record key has the wrong size."),
                            QStringLiteral("cEditMaster"));
        QVariantList converted;
        converted.reserve(key.size());
        for (int i = 0; i < key.size(); ++i)
            converted << storedForm(keyColumns[i], key[i]);
        stored.keys.push_back(std::move(converted));
    }
    for (const Column& column : keyColumns)
        stored.forms << KeyForm(column);
    return stored;
}

} // namespace LWEditManager
