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

QString span(const QString& sql, const SqlSpan& s) { return sql.mid(s.at, s.length); }

// How a query reads the kind's table in ways that can show its fields: how many times, and
// whether a row of it may stand for several records, or come from elsewhere. The forms are
// ranked: the worst of a query's reads is the query's.
struct Stand {
    int times = 0;
    ViewShape::Form form = ViewShape::Keyed;
    bool filtered = false; // read by a subquery that filters, which shows nothing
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

void add(Stand* all, const Stand& one) {
    all->filtered = all->filtered || one.filtered;
    if (one.times == 0)
        return;
    all->times += one.times;
    all->form = worse(all->form, one.form);
}

ViewShape formOnly(ViewShape::Form form) {
    ViewShape shape;
    shape.form = form;
    return shape;
}

// The common table expressions a SELECT may read: those of its own WITH clause that stand
// before the one being read (and that one, where the clause is RECURSIVE), then those of the
// queries around it. A database view's SQL sees none of its reader's.
struct Scope {
    const Scope* outer = nullptr;
    const QString* sql = nullptr; // the text their definitions stand in
    const SelectParts* parts = nullptr;
    size_t visible = 0;
    SqlDialect dialect = SqlDialect::Jet;

    // The table named `name`, and the scope its body reads in; null where none is.
    const SelectCte* Find(const QString& name, Scope* within) const {
        for (const Scope* s = this; s; s = s->outer)
            for (size_t c = 0; c < s->visible; ++c)
                if (same(s->parts->ctes[c].name, name)) {
                    *within = *s;
                    within->visible = s->parts->recursive ? s->parts->ctes.size() : c;
                    return &s->parts->ctes[c];
                }
        return nullptr;
    }
    // `text` with the definitions it may read put before it, so that it is taken on its own.
    QString Standalone(const QString& text) const {
        QStringList definitions;
        bool recursive = false;
        for (const Scope* s = this; s; s = s->outer) {
            QStringList level;
            for (size_t c = 0; c < s->visible; ++c)
                level << span(*s->sql, s->parts->ctes[c].definition);
            definitions = level + definitions;
            recursive = recursive || (s->visible > 0 && s->parts->recursive);
        }
        if (definitions.isEmpty())
            return text;
        return QStringLiteral("WITH %1%2 %3")
            .arg(recursive ? QStringLiteral("RECURSIVE ") : QString(), definitions.join(QStringLiteral(", ")), text);
    }
};

Scope scopeOf(const Scope* outer, const QString& sql, const SelectParts& parts, SqlDialect dialect) {
    return Scope{outer, &sql, &parts, parts.ctes.size(), dialect};
}

class Reading {
public:
    Reading(const EditorKind& kind, const ViewSchema& schema) : m_kind(kind), m_schema(schema) {}

    ViewShape Shape(const QString& sql, const Scope* outer, int depth) const {
        const SelectParts parts = PartsOfSelect(sql, SqlDialect::Jet);
        if (!parts.select || depth > kDeepest)
            return {};
        if (parts.unites || parts.merges)
            return formOnly(parts.unites ? ViewShape::Unites : ViewShape::Merges);
        const Scope here = scopeOf(outer, sql, parts, SqlDialect::Jet);
        const SelectSource* standing = nullptr;
        const Stand all = readsOf(sql, parts, here, depth, &standing);
        if (all.times > 1)
            return formOnly(ViewShape::TableTwice);
        if (!standing || all.form != ViewShape::Keyed)
            return formOnly(all.times > 0 ? all.form : ViewShape::Other);
        const Taken taken{sql, parts, outer};
        Scope within;
        const SelectCte* cte = standing->subqueryAt < 0 ? here.Find(standing->table, &within) : nullptr;
        if (standing->subqueryAt < 0 && !cte) {
            if (same(standing->table, m_kind.keyTable))
                return keyed(sql, parts, standing->name, m_kind.keyColumns);
            return throughView(taken, *standing, depth == 0);
        }
        // A subquery or a common table expression: the key through the fields SQLite says are its
        // key columns (SELECT * FROM Isnipes), else added inside it where it stands in this text.
        const QString whole =
            standing->subqueryAt >= 0
                ? QStringLiteral("SELECT * FROM (%1)").arg(span(sql, {standing->subqueryAt, standing->subqueryLength}))
                : wholeView(standing->table);
        if (const std::optional<Fields> fields = m_schema.FieldsOf(here.Standalone(whole)))
            if (const std::optional<QStringList> names = keyFieldNames(*fields))
                return keyed(sql, parts, standing->name, *names);
        if (standing->subqueryAt >= 0)
            return throughSpan(taken, {standing->subqueryAt, standing->subqueryLength}, standing->name, here, depth);
        if (cte->columns || within.sql != &sql)
            return {};
        return throughSpan(taken, cte->body, standing->name, within, depth);
    }

private:
    // Whether SQLite, preparing `jetSql`, reads the kind's table; true where it cannot tell.
    bool Reads(const QString& jetSql) const {
        const std::optional<QStringList> tables = m_schema.TablesOf(jetSql);
        return !tables || tables->contains(m_kind.keyTable, Qt::CaseInsensitive);
    }

    // A SELECT as read, and the scope it stands in (null: none).
    struct Taken {
        const QString& sql;
        const SelectParts& parts;
        const Scope* outer;
        // Its fields, asked of SQLite with the common table expressions it may read before it.
        std::optional<Fields> FieldsOf(const ViewSchema& schema, const QString& text) const {
            return schema.FieldsOf(outer ? outer->Standalone(text) : text);
        }
    };

    // How the SELECT `sql`, of the parts `parts` read in `here`, reads the kind's table: through
    // each source of its FROM clause (the table itself, a database view, a common table
    // expression or a subquery, whatever they read in turn), through each of its fields'
    // subqueries (a row then shows what it reads beside the row's record, so that the key is not
    // read through it), and through the SELECTs it unites with. A subquery that filters counts
    // nothing. `standing` receives the source of the FROM clause that reads it, if one does.
    Stand readsOf(const QString& sql, const SelectParts& parts, const Scope& here, int depth,
                  const SelectSource** standing) const {
        Stand all{0, parts.merges ? ViewShape::Merges : ViewShape::Keyed};
        for (const SelectSource& source : parts.sources) {
            const Stand stand = sourceReads(source, sql, here, depth);
            if (stand.times > 0 && standing)
                *standing = &source;
            add(&all, stand);
        }
        for (const SqlSpan& subquery : parts.shownSubqueries) {
            Stand stand = selectReads(span(sql, subquery), here.dialect, &here, depth + 1);
            stand.form = worse(stand.form, ViewShape::Other);
            add(&all, stand);
        }
        for (const SqlSpan& subquery : parts.filterSubqueries) {
            const Stand stand = selectReads(span(sql, subquery), here.dialect, &here, depth + 1);
            all.filtered = all.filtered || stand.times > 0 || stand.filtered;
        }
        if (parts.unitedAt >= 0) {
            add(&all, selectReads(sql.mid(parts.unitedAt), here.dialect, &here, depth + 1));
            if (all.times > 0)
                all.form = worse(all.form, ViewShape::Unites);
        }
        return all;
    }

    Stand sourceReads(const SelectSource& source, const QString& sql, const Scope& here, int depth) const {
        if (source.subqueryAt >= 0)
            return selectReads(sql.mid(source.subqueryAt, source.subqueryLength), here.dialect, &here, depth + 1);
        Scope within;
        if (const SelectCte* cte = here.Find(source.table, &within))
            return selectReads(span(*within.sql, cte->body), within.dialect, &within, depth + 1);
        if (same(source.table, m_kind.keyTable))
            return {1, ViewShape::Keyed};
        // A database view is read through only where SQLite says it reads the table.
        const QString select = m_schema.ViewSql(source.table);
        if (select.isEmpty() || !Reads(wholeView(source.table)))
            return {};
        const Stand inner = selectReads(select, SqlDialect::SQLite, nullptr, depth + 1);
        // It reads the table in a way the reading above does not see: one that cannot carry the key.
        return inner.times > 0 || inner.filtered ? inner : Stand{1, ViewShape::Other};
    }

    // How the SELECT `sql` (of a database view, a common table expression or a subquery) reads
    // the kind's table. One it cannot read counts as reading it once, in a way that cannot carry
    // the key.
    Stand selectReads(const QString& sql, SqlDialect dialect, const Scope* outer, int depth) const {
        SelectParts parts;
        try {
            parts = PartsOfSelect(sql, dialect);
        } catch (const lw::Error&) {
        }
        if (!parts.select && sql.trimmed().startsWith(QLatin1String("VALUES"), Qt::CaseInsensitive))
            return {};
        if (!parts.select || depth > kDeepest)
            return {1, ViewShape::Other};
        const Scope here = scopeOf(outer, sql, parts, dialect);
        Stand all = readsOf(sql, parts, here, depth, nullptr);
        if (all.times > 1)
            all.form = worse(all.form, ViewShape::TableTwice);
        return all;
    }

    // The field among `fields` that SQLite says is the kind's key column `k`.
    static const RecordStore::Column* keyField(const Fields& fields, const EditorKind& kind, int k) {
        for (const RecordStore::Column& field : fields)
            if (same(field.table, kind.keyTable) && same(field.origin, kind.keyColumns[k]))
                return &field;
        return nullptr;
    }

    static QString wholeView(const QString& view) { return QStringLiteral("SELECT * FROM [%1]").arg(view); }

    // The names of the fields among `fields` that SQLite says are the kind's key columns; nothing
    // where one is not among them.
    std::optional<QStringList> keyFieldNames(const Fields& fields) const {
        QStringList names;
        for (int k = 0; k < m_kind.keyColumns.size(); ++k) {
            const RecordStore::Column* field = keyField(fields, m_kind, k);
            if (!field)
                return std::nullopt;
            names << field->name;
        }
        return names;
    }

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
    // are its key columns. Where the view's own query shows them already, its rows are found by
    // them.
    ViewShape throughView(const Taken& taken, const SelectSource& view, bool topLevel) const {
        const std::optional<Fields> fields = m_schema.FieldsOf(wholeView(view.table));
        const std::optional<Fields> own = taken.FieldsOf(m_schema, taken.sql);
        if (!fields || !own)
            return {};
        const std::optional<QStringList> names = keyFieldNames(*fields);
        if (!names)
            return {};
        bool shown = true;
        for (int k = 0; k < m_kind.keyColumns.size(); ++k) {
            const RecordStore::Column* ownField = keyField(*own, m_kind, k);
            shown = shown && ownField && same(ownField->name, m_kind.keyColumns[k]);
        }
        // At the top, the rows are found by the key they show, at no cost; inside a subquery or a
        // common table expression, the key is carried out of it.
        if (shown && topLevel)
            return {};
        return keyed(taken.sql, taken.parts, view.name, *names);
    }

    // A subquery or a common table expression (its body at `body`) that stands for the kind's
    // table: its own key added, and read through it. Where the query's fields take all of its
    // fields (SELECT s.*), the key comes with them.
    ViewShape throughSpan(const Taken& taken, const SqlSpan& body, const QString& name, const Scope& within,
                          int depth) const {
        const QString& sql = taken.sql;
        const SelectParts& parts = taken.parts;
        const ViewShape inner = Shape(span(sql, body), &within, depth + 1);
        const std::optional<Fields> own = taken.FieldsOf(m_schema, sql);
        if (inner.form != ViewShape::Keyed || !own)
            return formOnly(inner.form == ViewShape::Keyed ? ViewShape::Other : inner.form);
        const QString withKey = sql.left(body.at) + inner.keyedSql + sql.mid(body.at + body.length);
        // A common table expression stands before the fields, which move on as its text grows.
        SelectParts moved = parts;
        if (body.at < parts.listEnd)
            moved.listEnd += inner.keyedSql.size() - body.length;
        QStringList keys;
        for (int k = 0; k < inner.keyFields; ++k)
            keys << keyName(k);
        ViewShape added = keyed(withKey, moved, name, keys);
        ViewShape carried{ViewShape::Keyed, withKey, inner.keyFields};
        for (const ViewShape& candidate : {added, carried})
            if (candidate.form == ViewShape::Keyed && givesOwnThenKey(taken, candidate, *own))
                return candidate;
        return {};
    }

    // Whether `shape` gives the fields `own` the view gives, then its key, and nothing else.
    bool givesOwnThenKey(const Taken& taken, const ViewShape& shape, const Fields& own) const {
        const std::optional<Fields> fields = taken.FieldsOf(m_schema, shape.keyedSql);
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
        return Reading(kind, schema).Shape(jetSql, nullptr, 0);
    } catch (const lw::Error&) {
        return {}; // an unterminated quote: the query fails as the view runs it
    }
}

} // namespace LWEditManager
