// Keys made ready for a store where they were read, apart from the window's thread.
#include "LWEditManager/RecordStore.h"

#include "platform/Error.h"
#include "platform/ado/Errors.h"

namespace LWEditManager {
namespace {

// Whether two values in storage form (null, whole number, real, text, bytes) are the same key.
bool sameStored(const QVariant& a, const QVariant& b) {
    // Whole numbers and reals compare by value across the two types, so a stored 6 equals 6.0 as
    // read, while 5.5 and 6 differ.
    const auto numeric = [](const QVariant& v) {
        return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
    };
    // Null matches only null.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (numeric(a) && numeric(b)) {
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    }
    // Any other pair must agree in both type and value, so the text "6" and the number 6 are
    // different keys.
    return a.typeId() == b.typeId() && a == b;
}

} // namespace

// The width comes from the first key; a later key of another size makes the keys Ragged, which
// StoreKeys and OpenKeys refuse.
StoredKeys::StoredKeys(const std::vector<QVariantList>& asRead)
    : keys(asRead.empty() ? 0 : int(asRead.front().size())) {
    keys.Reserve(asRead.size());
    for (const QVariantList& key : asRead)
        keys.Append(key);
}

// Two columns have the same form only when both type and size agree.
QString RecordStore::KeyForm(const Column& column) {
    return QStringLiteral("%1(%2)").arg(column.type).arg(column.size);
}

StoredKeys RecordStore::StoreKeys(const RecordKeys& keys, const QVector<Column>& keyColumns) {
    // Empty keys of any width are accepted.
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

std::optional<QVariantList> RecordStore::StoredKey(const QVariantList& asRead, const QVector<Column>& keyColumns,
                                                   KeyRefusal* refusal) {
    // A wrong count gives a refusal with column -1, the size case.
    if (asRead.size() != keyColumns.size()) {
        if (refusal)
            *refusal = KeyRefusal{};
        return std::nullopt;
    }
    QVariantList stored;
    stored.reserve(asRead.size());
    for (int i = 0; i < asRead.size(); ++i) {
        QVariant value;
        try {
            value = storedForm(keyColumns[i], asRead[i]);
        } catch (const lw::Error&) {
            if (refusal)
                *refusal = KeyRefusal{i, QVariant()};
            return std::nullopt;
        }
        // A value that converts but changes, such as 5.5 becoming 6, is refused along with what it
        // became.
        if (!sameStored(value, asRead[i])) {
            if (refusal)
                *refusal = KeyRefusal{i, value};
            return std::nullopt;
        }
        stored << value;
    }
    return stored;
}

} // namespace LWEditManager
