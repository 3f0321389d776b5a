/*
 * Finds which record of a kind each row of a view stands for, by the values the row shows rather
 * than by a key. Fields are paired by origin, not by name. Each row's shown values, and each
 * record's values in the same places, are reduced through LookOf and DigestOf, and RowsByLook
 * links equal digests. KeysByLook keeps the needed order: read fields, place them, add every row,
 * Seal, read records, then ask per row.
 */
#include "LWEditManager/LookMatch.h"

#include "LWEditManager/ViewRows.h"
#include "platform/Error.h"
#include "platform/ado/Errors.h"

#include <QHash>

namespace LWEditManager {

using namespace viewrows;

KindFields ReadKindFields(const ReadRows& read, const EditorKind& kind) {
    KindFields fields;
    // Appending " WHERE 0" prepares the query for its fields while matching no row.
    read(
        kind.baseSql + QStringLiteral(" WHERE 0"),
        [&](const Fields& all) {
            fields.base = all;
            return QList<int>();
        },
        [](const QVariantList&) {});
    fields.keyAtBase = placesOf(namesOf(fields.base), kind.keyColumns);
    if (fields.keyAtBase.contains(-1))
        throw lw::Error(lw::ado::err::kItemNotFound,
                        QStringLiteral("The records do not hold their key columns %1.").arg(kind.keyColumns.join(u',')),
                        QStringLiteral("cViewMenu"));
    fields.keyForms = at(fields.base, fields.keyAtBase);
    return fields;
}

LookPlaces PlacesOfLook(const Fields& view, const Fields& base) {
    QHash<QString, int> baseAt;
    // Walked backwards so that, where two fields share an origin, the first one's place is kept.
    // Fields without an origin are left out.
    for (int i = int(base.size()) - 1; i >= 0; --i)
        if (const QString origin = originOf(base[i]); !origin.isEmpty())
            baseAt.insert(origin, i);
    LookPlaces places;
    for (int i = 0; i < view.size(); ++i)
        if (const int b = baseAt.value(originOf(view[i]), -1); b >= 0) {
            places.view << i;
            places.base << b;
        }
    return places;
}

void MatchRecords(const ReadRows& read, const EditorKind& kind, const KindFields& fields, const QList<int>& lookAtBase,
                  RowsByLook& rows,
                  const std::function<void(const QByteArray& look, const QVariantList& asRead)>& each) {
    const int width = int(fields.keyForms.size());
    const Fields lookFields = at(fields.base, lookAtBase);
    read(
        kind.baseSql, [&](const Fields&) { return fields.keyAtBase + lookAtBase; },
        [&](const QVariantList& values) {
            // The values are taken as the key first, then the look fields, in the order asked for
            // just above.
            const QByteArray look = LookOf(typed(values, lookFields, width));
            const QVariantList asRead = values.mid(0, width);
            if (each)
                each(look, asRead);
            if (const int slot = rows.Find(DigestOf(look)); slot >= 0)
                rows.AddRecord(slot, RecordStore::StoredKey(asRead, fields.keyForms, nullptr));
        });
}

bool KeysByLook(const ReadRows& read, const EditorKind& kind, const Fields& view, int count,
                const std::function<QVariantList(int row)>& row,
                const std::function<void(const QVariantList& key)>& key) {
    const KindFields fields = ReadKindFields(read, kind);
    const LookPlaces places = PlacesOfLook(view, fields.base);
    if (places.view.isEmpty())
        return false;
    RowsByLook rows(int(fields.keyForms.size()));
    for (int r = 0; r < count; ++r) {
        const QVariantList shows = at(row(r), places.view);
        // A row showing only Nulls gets no digest and so never gets a record.
        rows.AddRow(allNull(shows) ? std::nullopt : std::optional<LookDigest>(DigestOf(LookOf(shows))));
    }
    // Matching needs the sealed set, so every row goes in before it.
    rows.Seal();
    MatchRecords(read, kind, fields, places.base, rows);
    QVariantList found;
    for (int r = 0; r < count; ++r)
        key(rows.RecordOf(r, &found) ? found : QVariantList());
    return true;
}

} // namespace LWEditManager
