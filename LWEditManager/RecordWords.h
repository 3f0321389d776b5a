#pragma once

#include "LWEditManager/EditorKinds.h"

#include <QString>
#include <QVariantList>

namespace LWEditManager {

// What a record command tells the user of the record a data view's row shows, in the words the
// user knows a record of the kind by (for a snipe: the auction and the account), never its
// columns but where the user writes the view's SQL (`usersSql`: an alert's, not one of the
// program's own grids). Each text is whole and ends with what the user can do.
namespace RecordWords {

// "auction 1002, account alice": a key as the user knows it.
QString KeyText(const EditorKind& kind, const QVariantList& key);

// The row's key fields are empty (`empty`: which, by place among the kind's key columns).
QString NoRecordInRow(const EditorKind& kind, const QList<int>& empty);
// The row shows none of the fields a record of the kind holds, all of them empty.
QString NoFieldsFilled(const EditorKind& kind);
// The view shows neither the key nor any other field of the kind's records.
QString NoFieldsShown(const EditorKind& kind, bool usersSql);
// Several records show what the row shows, and the view does not show their key.
QString SeveralAlike(const EditorKind& kind, bool usersSql);
// The view's query joins the row to no record of the kind (a join's side without one).
QString NoRecordBehindRow(const EditorKind& kind);
// The view joins the kind's table to itself: a row may show fields of two records.
QString JoinsToItself(const EditorKind& kind, bool usersSql);
// The view groups or merges rows: a row may stand for several records.
QString MergesRows(const EditorKind& kind, bool usersSql);
// No record holds what the row shows, and the view still shows the row: it comes from another
// table the view unites with the kind's.
QString FromAnotherTable(const EditorKind& kind);

// The record of `key` is in the kind's table but not in its editor's list (an auction of the
// user's own sales for the editor of the auctions bid on).
QString NotInList(const EditorKind& kind, const QVariantList& key);

// The record of `key` is gone (deleted, or given another key) / left the view.
QString KeyGone(const EditorKind& kind, const QVariantList& key);
QString KeyLeftTheView(const EditorKind& kind, const QVariantList& key);
// No record of the kind shows now what the row showed / the one that does left the view.
QString LookGone(const EditorKind& kind);
QString LookLeftTheView(const EditorKind& kind);
// The view shows other rows now than when it was read, so the record that shows what the chosen
// row showed may be another one.
QString ViewChangedSinceRead(const EditorKind& kind);

// The record's key field `column` holds `asRead`, which the editor would take as `taken` (the
// key of another record), or, with `taken` invalid, cannot take at all.
QString KeyNotTaken(const EditorKind& kind, int column, const QVariant& asRead, const QVariant& taken);

} // namespace RecordWords
} // namespace LWEditManager
