#include "LWEditManager/ViewSelection.h"

#include "LWEditManager/WhereSort.h"
#include "platform/Error.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Statement.h"
#include "platform/ado/TypeMap.h"

#include <algorithm>
#include <cstdlib>

namespace LWEditManager {
namespace {

ViewReads* g_lent = nullptr;

const QString kSource = QStringLiteral("cViewMenu");
const QString kRefresh = QStringLiteral("Refresh Data shows the view as it is now.");

using Columns = QVector<RecordStore::Column>;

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

// Whether the stored `values` from `from` on, typed by their fields' declared types as the
// view's records are, show what `shown` shows.
bool showsAlike(const QVariantList& values, int from, const Columns& fields, const QVariantList& shown) {
    for (int i = 0; i < shown.size(); ++i) {
        const RecordStore::Column& field = fields.at(from + i);
        const QVariant& stored = values.at(from + i);
        const QVariant value = field.type ? lw::ado::fromStorage(stored, lw::ado::DataTypeEnum(field.type)) : stored;
        if (value.isNull() != shown[i].isNull() || (!value.isNull() && value != shown[i]))
            return false;
    }
    return true;
}

QString keyText(const QStringList& columns, const QVariantList& key) {
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i)
        parts << QStringLiteral("%1 %2").arg(columns[i], key.value(i).toString());
    return parts.join(QStringLiteral(", "));
}

void ignoreRows(const QVariantList&) {}

} // namespace

bool ReadStatementRows(sqlite3* db, const QString& sql, const QStringList& columns, Columns* fields,
                       const EachRow& row) {
    lw::ado::Statement st(db, sql, kSource);
    QStringList names;
    for (int i = 0; i < st.columnCount(); ++i)
        names << st.columnName(i);
    const QList<int> at = placesOf(names, columns);
    if (at.contains(-1))
        return false;
    fields->clear();
    for (int i : at) {
        const lw::ado::ColumnType type = lw::ado::parseDeclType(st.declType(i));
        fields->push_back({st.columnName(i), st.tableName(i), st.originName(i), type.type, type.size});
    }
    QVariantList values;
    while (st.step()) {
        values.clear();
        for (int i : at)
            values << st.column(i);
        row(values);
    }
    return true;
}

ViewChoice ChooseViewRecord(const ReadRows& read, const QString& viewSql, const EditorKind& kind,
                            const ShownRow& shown) {
    // The key columns as the editor's store reads them: by name, typed as declared.
    const QString noRecord = kind.baseSql + QStringLiteral(" WHERE 0");
    Columns keyForms;
    if (!read(noRecord, kind.keyColumns, &keyForms, ignoreRows))
        throw lw::Error(lw::ado::err::kItemNotFound,
                        QStringLiteral("The records do not hold their key columns %1.").arg(kind.keyColumns.join(u',')),
                        kSource);
    const int width = int(keyForms.size());
    ViewChoice choice;
    choice.keys = StoredKeys(RecordKeys(width), {});
    for (const RecordStore::Column& form : std::as_const(keyForms))
        choice.keys.forms << RecordStore::KeyForm(form);

    const bool chosen = !shown.names.isEmpty();
    const QList<int> keyAt = placesOf(shown.names, kind.keyColumns);
    const bool showsKey = chosen && !keyAt.contains(-1);
    // What the row is matched by: its key, else the fields it shows that the kind's records
    // hold too.
    QStringList matchColumns;
    QVariantList matchValues;
    if (showsKey) {
        for (int i : keyAt)
            matchValues << shown.values.value(i);
        if (std::all_of(matchValues.begin(), matchValues.end(), [](const QVariant& v) { return v.isNull(); })) {
            choice.title = QStringLiteral("Record Not Found");
            choice.refusal = QStringLiteral("The selected row shows no %1 record: its %2 is empty, so there is no "
                                            "record of it to edit.")
                                 .arg(kind.kind, kind.keyColumns.join(QStringLiteral(", ")));
            return choice;
        }
    } else if (chosen) {
        Columns held;
        for (int i = 0; i < shown.names.size(); ++i)
            if (!matchColumns.contains(shown.names[i], Qt::CaseInsensitive) &&
                read(noRecord, {shown.names[i]}, &held, ignoreRows)) {
                matchColumns << shown.names[i];
                matchValues << shown.values.value(i);
            }
        if (matchColumns.isEmpty()) {
            choice.title = QStringLiteral("Record Not Found");
            choice.refusal = QStringLiteral("The record the selected row shows cannot be told from the others: the "
                                            "view shows neither its key nor any other field of its %1 records.")
                                 .arg(kind.kind);
            return choice;
        }
    }

    // The keys of the records as they are now, in the view's order; the chosen row's record
    // among them by what it shows, the one nearest the row's place where several show it.
    int chosenAt = -1, distance = 0, at = 0;
    QString refused;
    Columns fields;
    const auto each = [&](const QVariantList& values) {
        const int here = at++;
        const bool match = chosen && showsAlike(values, showsKey ? 0 : width, fields, matchValues);
        QString why;
        const std::optional<QVariantList> key = RecordStore::StoredKey(values.mid(0, width), keyForms, &why);
        if (!key) {
            // Taken as another value, the key would open another record: the row is left out.
            if (match && chosenAt < 0)
                refused = why;
            return;
        }
        if (match && (chosenAt < 0 || std::abs(here - shown.position) < distance)) {
            chosenAt = int(choice.keys.keys.Size());
            distance = std::abs(here - shown.position);
        }
        choice.keys.keys.Append(*key);
    };
    // A view that shows the key is read for it; one that does not gives the kind's records that
    // its where-and-sort text selects.
    const QString whereSorted = kind.baseSql + GetWhereSort(viewSql);
    const bool wasRead =
        showsKey  ? read(viewSql, kind.keyColumns, &fields, each)
        : !chosen ? read(viewSql, kind.keyColumns, &fields, each) || read(whereSorted, kind.keyColumns, &fields, each)
                  : read(whereSorted, kind.keyColumns + matchColumns, &fields, each);
    if (!wasRead)
        throw lw::Error(lw::ado::err::kItemNotFound,
                        QStringLiteral("The records do not hold their key columns %1.").arg(kind.keyColumns.join(u',')),
                        kSource);
    if (!chosen || chosenAt >= 0) {
        choice.keys.keys.Squeeze();
        choice.row = std::max(chosenAt, 0);
        return choice;
    }

    choice.keys = StoredKeys();
    if (!refused.isEmpty()) {
        choice.title = QStringLiteral("Record Editor Error");
        choice.refusal =
            QStringLiteral("The record the selected row shows cannot be opened in the editor. %1").arg(refused);
        return choice;
    }
    choice.title = QStringLiteral("Record Not Found");
    if (!showsKey) {
        choice.refusal = QStringLiteral("The record the selected row shows is no longer among the records of this "
                                        "view: it was deleted or changed after the view read it. %1")
                             .arg(kRefresh);
        return choice;
    }
    // Still kept, under the same key, or gone from the kind's records?
    bool kept = false;
    Columns baseFields;
    read(kind.baseSql, kind.keyColumns, &baseFields,
         [&](const QVariantList& values) { kept = kept || showsAlike(values, 0, baseFields, matchValues); });
    const QString key = keyText(kind.keyColumns, matchValues);
    choice.refusal = kept ? QStringLiteral("The record the selected row shows (%1) no longer belongs to this view: it "
                                           "was changed after the view read it, and the view leaves it out now. %2")
                                .arg(key, kRefresh)
                          : QStringLiteral("The record the selected row shows (%1) no longer exists: it was deleted, "
                                           "or its key was changed, after the view read it. %2")
                                .arg(key, kRefresh);
    return choice;
}

ViewReadsScope::ViewReadsScope(ViewReads* reads) : m_before(g_lent) { g_lent = reads; }

ViewReadsScope::~ViewReadsScope() { g_lent = m_before; }

ViewReads* ViewReadsScope::Current() { return g_lent; }

} // namespace LWEditManager
