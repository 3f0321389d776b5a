#pragma once

// The pieces a record command matches a data view's rows with: fields by name and origin, values
// typed as the view's records are, and the walk of the records its rows show.
#include "LWEditManager/RecordKeys.h"
#include "LWEditManager/RecordStore.h"
#include "LWEditManager/ViewSelection.h"

#include <QStringList>
#include <QVariantList>
#include <cstdlib>
#include <utility>

namespace LWEditManager::viewrows {

QStringList namesOf(const Fields& fields);

// Where each of `wanted` is among `names` (without regard to case, the first of a name); -1 for
// one that is not.
QList<int> placesOf(const QStringList& names, const QStringList& wanted);

template <class T> QList<T> at(const QList<T>& from, const QList<int>& places) {
    QList<T> picked;
    for (int i : places)
        picked << from.value(i);
    return picked;
}

// The table column a field is read from, as "table.column"; empty for an expression.
QString originOf(const RecordStore::Column& field);

// Stored values typed by their fields' declared types, as the view's records are.
QVariantList typed(const QVariantList& stored, const Fields& fields, int from = 0);

bool anyNull(const QVariantList& values);
bool allNull(const QVariantList& values);

// A key the store does not take, and the key as read.
using Refused = std::pair<RecordStore::KeyRefusal, QVariantList>;

// The keys of the records the view's rows show, in its order, and where the chosen record
// stands among them: where several rows show it, the one nearest the chosen row's old place
// (the same record either way).
struct Walk {
    explicit Walk(int width, int position) : keys(width), position(position) {}
    void Add(const QVariantList& key, bool chosen, int here) {
        if (chosen && (chosenAt < 0 || std::abs(here - position) < distance)) {
            chosenAt = int(keys.Size());
            distance = std::abs(here - position);
        }
        keys.Append(key);
    }
    RecordKeys keys;
    int position;
    int chosenAt = -1;
    int distance = 0;
};

} // namespace LWEditManager::viewrows
