#include "LWEditManager/ViewShape.h"

#include "LWEditManager/SelectParts.h"
#include "platform/Error.h"

#include <algorithm>

namespace LWEditManager {
namespace {

using lw::ado::SqlDialect;

constexpr int kDeepest = 8; // views over views, subqueries in subqueries

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString keyName(int k) { return QStringLiteral("LW_RecordKey%1").arg(k + 1); }

// How the sources of a query stand for the kind's table: how many times, and whether a row of
// one of them may stand for several records, or come from elsewhere. The forms are ranked: the
// worst of a query's sources is the query's.
struct Stand {
    int times = 0;
    ViewShape::Form form = ViewShape::Keyed;
};

int rank(ViewShape::Form form) {
    switch (form) {
    case ViewShape::Keyed:
        return 0;
    case ViewShape::Other:
        return 1;
    case ViewShape::TableTwice:
        return 2;
    case ViewShape::Merges:
        return 3;
    case ViewShape::Unites:
        return 4;
    }
    return 1;
}

ViewShape::Form worse(ViewShape::Form a, ViewShape::Form b) { return rank(a) >= rank(b) ? a : b; }

ViewShape formOnly(ViewShape::Form form) {
    ViewShape shape;
    shape.form = form;
    return shape;
}

class Reading {
public:
    Reading(const EditorKind& kind, const ViewSchema& schema) : m_kind(kind), m_schema(schema) {}

    ViewShape Shape(const QString& sql, int depth) const {
        const SelectParts parts = PartsOfSelect(sql, SqlDialect::Jet);
        if (!parts.select || depth > kDeepest)
            return {};
        if (parts.unites || parts.merges)
            return formOnly(parts.unites ? ViewShape::Unites : ViewShape::Merges);
        Stand all;
        const SelectSource* standing = nullptr;
        for (const SelectSource& source : parts.sources) {
            const Stand stand = standOf(source, sql, SqlDialect::Jet, depth);
            if (stand.times == 0)
                continue;
            all.times += stand.times;
            all.form = worse(all.form, stand.form);
            standing = &source;
        }
        if (all.times > 1)
            return formOnly(ViewShape::TableTwice);
        if (!standing || all.form != ViewShape::Keyed)
            return formOnly(standing ? all.form : ViewShape::Other);
        if (standing->subqueryAt >= 0)
            return throughSubquery(sql, parts, *standing, depth);
        if (same(standing->table, m_kind.keyTable))
            return keyed(sql, parts, standing->name, m_kind.keyColumns);
        return throughView(sql, parts, *standing);
    }

private:
    bool fromKindTable(const std::optional<Fields>& fields) const {
        return fields && std::any_of(fields->begin(), fields->end(), [this](const RecordStore::Column& field) {
                   return same(field.table, m_kind.keyTable);
               });
    }

    // The field among `fields` that SQLite says is the kind's key column `k`.
    static const RecordStore::Column* keyField(const Fields& fields, const EditorKind& kind, int k) {
        for (const RecordStore::Column& field : fields)
            if (same(field.table, kind.keyTable) && same(field.origin, kind.keyColumns[k]))
                return &field;
        return nullptr;
    }

    // How the SELECT `sql` (of a database view, or a subquery) stands for the kind's table.
    Stand standOfSelect(const QString& sql, SqlDialect dialect, int depth) const {
        SelectParts parts;
        try {
            parts = PartsOfSelect(sql, dialect);
        } catch (const lw::Error&) {
        }
        if (!parts.select || depth > kDeepest)
            return {1, ViewShape::Other}; // it reads the table, how cannot be told
        if (parts.unites)
            return {1, ViewShape::Unites};
        Stand all{0, parts.merges ? ViewShape::Merges : ViewShape::Keyed};
        for (const SelectSource& source : parts.sources) {
            const Stand stand = standOf(source, sql, dialect, depth);
            all.times += stand.times;
            if (stand.times > 0)
                all.form = worse(all.form, stand.form);
        }
        return all;
    }

    // A source stands for the kind's table where it is the table, or where a field it gives
    // comes from the table. Within a database view's own SQL (SQLite's, which the Jet reading
    // does not take), a subquery stands for it where it reads it.
    Stand standOf(const SelectSource& source, const QString& sql, SqlDialect dialect, int depth) const {
        QString select;
        if (source.subqueryAt >= 0) {
            select = sql.mid(source.subqueryAt, source.subqueryLength);
            if (dialect == SqlDialect::Jet && !fromKindTable(m_schema.FieldsOf(select)))
                return {};
        } else if (same(source.table, m_kind.keyTable)) {
            return {1, ViewShape::Keyed};
        } else {
            select = m_schema.ViewSql(source.table);
            if (select.isEmpty() || !fromKindTable(m_schema.FieldsOf(wholeView(source.table))))
                return {};
            dialect = SqlDialect::SQLite;
        }
        const Stand inner = standOfSelect(select, dialect, depth + 1);
        if (inner.times == 0 && source.subqueryAt >= 0 && dialect == SqlDialect::SQLite)
            return {};
        return {std::max(inner.times, 1), inner.times > 1 ? worse(inner.form, ViewShape::TableTwice) : inner.form};
    }

    static QString wholeView(const QString& view) { return QStringLiteral("SELECT * FROM [%1]").arg(view); }

    // `sql` with the key columns `columns` of the source the query calls `name` added after its
    // own fields.
    static ViewShape keyed(const QString& sql, const SelectParts& parts, const QString& name,
                           const QStringList& columns) {
        ViewShape shape;
        if (name.contains(u']') || parts.listEnd < 0)
            return shape;
        QString keys;
        for (int k = 0; k < columns.size(); ++k) {
            if (columns[k].contains(u']'))
                return shape;
            keys += QStringLiteral(", %1[%2] AS [%3]")
                        .arg(name.isEmpty() ? QString() : QStringLiteral("[%1].").arg(name), columns[k], keyName(k));
        }
        shape.form = ViewShape::Keyed;
        shape.keyedSql = sql.left(parts.listEnd) + keys + sql.mid(parts.listEnd);
        shape.keyFields = int(columns.size());
        return shape;
    }

    // A database view that stands for the kind's table: the key through the fields SQLite says
    // are its key columns. Where the query shows them already, its rows are found by them.
    ViewShape throughView(const QString& sql, const SelectParts& parts, const SelectSource& view) const {
        const std::optional<Fields> fields = m_schema.FieldsOf(wholeView(view.table));
        const std::optional<Fields> own = m_schema.FieldsOf(sql);
        if (!fields || !own)
            return {};
        QStringList names;
        bool shown = true;
        for (int k = 0; k < m_kind.keyColumns.size(); ++k) {
            const RecordStore::Column* field = keyField(*fields, m_kind, k);
            if (!field)
                return {};
            names << field->name;
            const RecordStore::Column* ownField = keyField(*own, m_kind, k);
            shown = shown && ownField && same(ownField->name, m_kind.keyColumns[k]);
        }
        if (shown)
            return {};
        return keyed(sql, parts, view.name, names);
    }

    // A subquery that stands for the kind's table: its own key added, and read through it. Where
    // the query's fields take all of the subquery's (SELECT s.*), the key comes with them.
    ViewShape throughSubquery(const QString& sql, const SelectParts& parts, const SelectSource& subquery,
                              int depth) const {
        const ViewShape inner = Shape(sql.mid(subquery.subqueryAt, subquery.subqueryLength), depth + 1);
        const std::optional<Fields> own = m_schema.FieldsOf(sql);
        if (inner.form != ViewShape::Keyed || !own)
            return formOnly(inner.form == ViewShape::Keyed ? ViewShape::Other : inner.form);
        const QString withKey =
            sql.left(subquery.subqueryAt) + inner.keyedSql + sql.mid(subquery.subqueryAt + subquery.subqueryLength);
        QStringList keys;
        for (int k = 0; k < inner.keyFields; ++k)
            keys << keyName(k);
        ViewShape added = keyed(withKey, parts, subquery.name, keys);
        ViewShape carried{ViewShape::Keyed, withKey, inner.keyFields};
        for (const ViewShape& candidate : {added, carried})
            if (candidate.form == ViewShape::Keyed && givesOwnThenKey(candidate, *own))
                return candidate;
        return {};
    }

    // Whether `shape` gives the fields `own` the view gives, then its key, and nothing else.
    bool givesOwnThenKey(const ViewShape& shape, const Fields& own) const {
        const std::optional<Fields> fields = m_schema.FieldsOf(shape.keyedSql);
        if (!fields || fields->size() != own.size() + shape.keyFields)
            return false;
        for (int i = 0; i < own.size(); ++i)
            if (!same(fields->at(i).name, own[i].name))
                return false;
        for (int k = 0; k < shape.keyFields; ++k)
            if (!same(fields->at(own.size() + k).name, keyName(k)))
                return false;
        return true;
    }

    const EditorKind& m_kind;
    const ViewSchema& m_schema;
};

} // namespace

ViewShape ShapeOfView(const QString& jetSql, const EditorKind& kind, const ViewSchema& schema) {
    try {
        return Reading(kind, schema).Shape(jetSql, 0);
    } catch (const lw::Error&) {
        return {}; // an unterminated quote: the query fails as the view runs it
    }
}

} // namespace LWEditManager
