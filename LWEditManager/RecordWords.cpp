/*
 * Builds the sentences an editor shows when the selected view row cannot be opened as a record,
 * each from an EditorKind's noun, key names and key columns. Helpers join lists of names, add a
 * plain s or an article, and add advice on how to show the key: in the alert's SQL when the view
 * is the user's own, or by opening from another view otherwise. Messages about records changed
 * after the view read them end with the same advice to refresh.
 */
#include "LWEditManager/RecordWords.h"

#include <QStringList>

namespace LWEditManager::RecordWords {
namespace {

const QString kRefresh = QStringLiteral("Refresh Data shows the view as it is now.");

// "auction", "auction and account", "auction, bidder and price"; with `word` "or" instead.
QString joined(const QStringList& names, const QString& word = QStringLiteral("and")) {
    // No names give an empty string and one name stands alone; with "or", ["number", "site"] gives
    // "number or site".
    if (names.size() < 2)
        return names.value(0);
    return QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) + u' ' + word + u' ' + names.last();
}

// Adds a plain s, with no other change to the noun.
QString plural(const QString& noun) { return noun + u's'; }

QString withArticle(const QString& noun) {
    // Goes by the first letter only: a, e, i, o or u in either case gives "an", so "item" becomes
    // "an item"; an empty noun gives "a ".
    const bool vowel = !noun.isEmpty() && QStringLiteral("aeiou").contains(noun.front().toLower());
    return (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + noun;
}

// Example: key names ["number"] and noun "auction" give "the number of each auction".
QString eachKey(const EditorKind& kind) {
    return QStringLiteral("the %1 of each %2").arg(joined(kind.keyNames), kind.noun);
}

// How a record the view cannot tell is opened all the same: the user's own views are alerts' SQL,
// which the user can make show the key columns; the program's own grids are not the user's to
// change.
QString showKey(const EditorKind& kind, const QString& which, bool usersSql) {
    if (!usersSql)
        return QStringLiteral("To edit %1, open it from a view that shows %2.").arg(which, eachKey(kind));
    return QStringLiteral("To edit %1, show %2 in the alert's SQL (%3).")
        .arg(which, eachKey(kind), joined(kind.keyColumns));
}

// The records the kind's editor edits, as the user knows them.
QString listOf(const EditorKind& kind) {
    // The two editor kinds named here get their own wording; any other kind gives "the " plus the
    // plural noun.
    if (kind.kind == QLatin1String("BidderAuction"))
        return QStringLiteral("the auctions you bid on");
    if (kind.kind == QLatin1String("SellerAuction"))
        return QStringLiteral("the auctions you sell");
    return QStringLiteral("the ") + plural(kind.noun);
}

} // namespace

// Pairs each key name with the key value at the same index, and a missing value gives empty text.
// Example: names [number, site] and key [42, "x"] give "number 42, site x".
QString KeyText(const EditorKind& kind, const QVariantList& key) {
    QStringList parts;
    for (int i = 0; i < kind.keyNames.size(); ++i)
        parts << QStringLiteral("%1 %2").arg(kind.keyNames[i], key.value(i).toString());
    return parts.join(QStringLiteral(", "));
}

// `empty` holds key indices; one name takes "is", several take "are".
QString NoRecordInRow(const EditorKind& kind, const QList<int>& empty) {
    QStringList names;
    for (int i : empty)
        names << kind.keyNames.value(i);
    return QStringLiteral("The selected row shows no %1: its %2 %3 empty, so there is no %1 to edit.")
        .arg(kind.noun, joined(names), names.size() > 1 ? QStringLiteral("are") : QStringLiteral("is"));
}

QString NoFieldsFilled(const EditorKind& kind) {
    return QStringLiteral("The selected row shows no %1: every field of %2 in it is empty, so there is no %1 to edit.")
        .arg(kind.noun, withArticle(kind.noun));
}

QString NoFieldsShown(const EditorKind& kind, bool usersSql) {
    return QStringLiteral("This view shows no field of %1, so the %2 the selected row shows cannot be found. %3")
        .arg(withArticle(kind.noun), kind.noun, showKey(kind, QStringLiteral("it"), usersSql));
}

QString SeveralAlike(const EditorKind& kind, bool usersSql) {
    return QStringLiteral("Several %1 look like the selected row: this view does not show %2, and what it shows of "
                          "them is the same, so which of them the row shows cannot be told, and none is opened. %3")
        .arg(plural(kind.noun), eachKey(kind), showKey(kind, QStringLiteral("it"), usersSql));
}

QString NoRecordBehindRow(const EditorKind& kind) {
    return QStringLiteral("The selected row shows no %1: the view joins it to none, so there is no %1 to edit.")
        .arg(kind.noun);
}

// Uses "one" in the advice because the row may show two records.
QString JoinsToItself(const EditorKind& kind, bool usersSql) {
    return QStringLiteral("The selected row may show fields of two %1: this view joins %1 to %1, so which %2 the row "
                          "shows cannot be told, and none is opened. %3")
        .arg(plural(kind.noun), kind.noun, showKey(kind, QStringLiteral("one"), usersSql));
}

QString MergesRows(const EditorKind& kind, bool usersSql) {
    return QStringLiteral("The selected row may stand for several %1: this view groups or merges its rows, so which "
                          "%2 the row shows cannot be told, and none is opened. %3")
        .arg(plural(kind.noun), kind.noun, showKey(kind, QStringLiteral("one"), usersSql));
}

QString FromAnotherTable(const EditorKind& kind) {
    return QStringLiteral("The selected row shows no %1: no %1 holds what it shows, so the row comes from another "
                          "table, which this view unites with its %2. There is no %1 to edit.")
        .arg(kind.noun, plural(kind.noun));
}

// Names the editor's list through listOf and the key through KeyText.
QString NotInList(const EditorKind& kind, const QVariantList& key) {
    return QStringLiteral("The selected row shows %1 that is not one of %2 (%3): this editor edits only those, so "
                          "none is opened.")
        .arg(withArticle(kind.noun), listOf(kind), KeyText(kind, key));
}

// Offers every key name joined with "or" as what may have been changed.
QString KeyGone(const EditorKind& kind, const QVariantList& key) {
    return QStringLiteral("The %1 the selected row shows (%2) no longer exists: it was deleted, or given another %3, "
                          "after the view read it. %4")
        .arg(kind.noun, KeyText(kind, key), joined(kind.keyNames, QStringLiteral("or")), kRefresh);
}

QString KeyLeftTheView(const EditorKind& kind, const QVariantList& key) {
    return QStringLiteral("The %1 the selected row shows (%2) no longer belongs to this view: it was changed after the "
                          "view read it, and the view leaves it out now. %3")
        .arg(kind.noun, KeyText(kind, key), kRefresh);
}

QString LookGone(const EditorKind& kind) {
    return QStringLiteral("The %1 the selected row shows no longer exists as the row shows it: it was deleted or "
                          "changed after the view read it. %2")
        .arg(kind.noun, kRefresh);
}

QString LookLeftTheView(const EditorKind& kind) {
    return QStringLiteral("The %1 the selected row shows no longer belongs to this view: it was changed after the "
                          "view read it, and the view leaves it out now. %2")
        .arg(kind.noun, kRefresh);
}

QString ViewChangedSinceRead(const EditorKind& kind) {
    return QStringLiteral("The records of this view were changed after it read them, and its rows do not show which "
                          "%1 each stands for: the %1 that shows now what the selected row showed may be another one, "
                          "so none is opened. %2")
        .arg(kind.noun, kRefresh);
}

// `column` indexes keyNames, so the size refusal's -1 gives an empty name. An invalid `taken`
// means the value could not be converted at all; a valid one is the different value it would
// become, which belongs to another record.
QString KeyNotTaken(const EditorKind& kind, int column, const QVariant& asRead, const QVariant& taken) {
    const QString name = kind.keyNames.value(column);
    const QString start = QStringLiteral("The %1 the selected row shows cannot be opened in the editor: its %2 is %3, ")
                              .arg(kind.noun, name, asRead.toString());
    if (!taken.isValid())
        return start + QStringLiteral("which the editor cannot take as %1.").arg(withArticle(name));
    return start + QStringLiteral("which the editor would take as %1, the %2 of another %3.")
                       .arg(taken.toString(), name, kind.noun);
}

} // namespace LWEditManager::RecordWords
