#pragma once

// How the rows of a view that does not carry its kind's key are matched to the kind's records:
// by what they show of them (the fields read from the kind's tables, whatever the view calls
// them). A record command matches so; a data view matches so as it reads such a view, so that
// each row keeps the record it stood for then.
#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/RowLooks.h"
#include "LWEditManager/ViewSelection.h"

#include <QByteArray>
#include <QList>
#include <QVariantList>
#include <functional>

namespace LWEditManager {

// The kind's records as the editor's store reads them: their fields, by name and origin, typed
// as declared; where its key columns stand among them, and theirs.
struct KindFields {
    Fields base;
    QList<int> keyAtBase;
    Fields keyForms;
};
// Asked through `read`, the kind's base query prepared, no row read. Raises lw::Error where its
// records do not hold their key columns.
KindFields ReadKindFields(const ReadRows& read, const EditorKind& kind);

// The fields of a view that show the kind's records: their places among the view's fields, and
// each one's place among the kind's.
struct LookPlaces {
    QList<int> view;
    QList<int> base;
};
LookPlaces PlacesOfLook(const Fields& view, const Fields& base);

// Reads the kind's records through `read`: each one whose look some row of `rows` (sealed) has
// goes to that look, with its key as the store keeps it. `each`, where given, sees every record
// first: its look (of the fields at `lookAtBase`) and its key as read.
void MatchRecords(const ReadRows& read, const EditorKind& kind, const KindFields& fields, const QList<int>& lookAtBase,
                  RowsByLook& rows,
                  const std::function<void(const QByteArray& look, const QVariantList& asRead)>& each = {});

// The record of `kind` each of `count` rows of a view stands for, found by what it shows:
// `row(r)` gives row r's values, typed as the view's records are, one for each of `view`'s
// fields; `key` is then told, for each row in order, the key of its record as the store keeps
// it, or nothing where the row shows none, several records show alike or the store does not
// take its key. False, having told nothing, where the view shows no field of the kind's records.
bool KeysByLook(const ReadRows& read, const EditorKind& kind, const Fields& view, int count,
                const std::function<QVariantList(int row)>& row,
                const std::function<void(const QVariantList& key)>& key);

} // namespace LWEditManager
