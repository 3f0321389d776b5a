// Keys made ready for a store where they were read, apart from the window's thread.
#include "LWEditManager/RecordStore.h"

#include "platform/Error.h"
#include "platform/ado/Errors.h"

namespace LWEditManager {

StoredKeys::StoredKeys(const std::vector<QVariantList>& asRead)
    : keys(asRead.empty() ? 0 : int(asRead.front().size())) {
    keys.Reserve(asRead.size());
    for (const QVariantList& key : asRead)
        keys.Append(key);
}

QString RecordStore::KeyForm(const Column& column) {
    return QStringLiteral("%1(%2)").arg(column.type).arg(column.size);
}

StoredKeys RecordStore::StoreKeys(const RecordKeys& keys, const QVector<Column>& keyColumns) {
    if (keys.Ragged() || (!keys.Empty() && keys.Width() != keyColumns.size()))
        throw lw::Error(lw::ado::err::kInvalidArgument, QStringLiteral("A record key has the wrong size."),
                        QStringLiteral("cEditMaster"));
    StoredKeys stored(RecordKeys(int(keyColumns.size())), {});
    stored.keys.Reserve(keys.Size());
    for (size_t k = 0; k < keys.Size(); ++k) {
        QVariantList key = keys.At(k);
        for (int i = 0; i < key.size(); ++i)
            key[i] = storedForm(keyColumns[i], key[i]);
        stored.keys.Append(key);
    }
    for (const Column& column : keyColumns)
        stored.forms << KeyForm(column);
    return stored;
}

} // namespace LWEditManager
