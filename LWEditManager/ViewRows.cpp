#include "LWEditManager/ViewRows.h"

#include "platform/ado/TypeMap.h"

#include <algorithm>

namespace LWEditManager::viewrows {

QStringList namesOf(const Fields& fields) {
    QStringList names;
    for (const RecordStore::Column& field : fields)
        names << field.name;
    return names;
}

// Where each of `wanted` is among `names` (without regard to case, the first of a name); -1 for
// one that is not.
QList<int> placesOf(const QStringList& names, const QStringList& wanted) {
    QList<int> at;
    for (const QString& name : wanted) {
        int found = -1;
        for (int i = 0; i < names.size() && found < 0; ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                found = i;
        at << found;
    }
    return at;
}

// The table column a field is read from, as "table.column"; empty for an expression.
QString originOf(const RecordStore::Column& field) {
    return field.table.isEmpty() || field.origin.isEmpty() ? QString() : (field.table + u'.' + field.origin).toLower();
}

// Stored values typed by their fields' declared types, as the view's records are.
QVariantList typed(const QVariantList& stored, const Fields& fields, int from) {
    QVariantList values;
    values.reserve(stored.size() - from);
    for (int i = from; i < stored.size(); ++i) {
        const RecordStore::Column& field = fields.at(i - from);
        values << (field.type ? lw::ado::fromStorage(stored[i], lw::ado::DataTypeEnum(field.type)) : stored[i]);
    }
    return values;
}

bool anyNull(const QVariantList& values) {
    return std::any_of(values.begin(), values.end(), [](const QVariant& v) { return v.isNull(); });
}

bool allNull(const QVariantList& values) {
    return std::all_of(values.begin(), values.end(), [](const QVariant& v) { return v.isNull(); });
}

} // namespace LWEditManager::viewrows
