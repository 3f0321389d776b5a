// What the Jet translator knows of the database it translates for, read once per schema.

#include "platform/ado/JetSql.h"

#include "platform/Error.h"
#include "platform/ado/SqlLexer.h"
#include "platform/ado/Statement.h"
#include "platform/ado/TypeMap.h"

#include <sqlite3.h>

#include <QHash>

#include <mutex>

namespace lw::ado {

namespace {

const QString kSource = QStringLiteral("ADODB.Connection");

// SQLite's rule for the affinity of a declared type: TEXT unless it names INT first.
bool textAffinity(const QString& declared) {
    const QString type = declared.toUpper();
    return !type.contains(QLatin1String("INT")) &&
           (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
            type.contains(QLatin1String("TEXT")));
}

struct Object {
    QString name; // lower case
    bool view = false;
    bool virtualTable = false;
    bool compound = false;   // a view whose statement joins SELECTs by UNION, INTERSECT or EXCEPT
    QSet<QString> reads;     // a view's words that may name another view (lower case)
};

// A view reads through its columns to what it selects from; a column of a compound view
// holds what any of its SELECTs gives, whatever type the first one declares. So a view is
// plain when neither it nor a view it reads is compound.
QSet<QString> plainViews(const QList<Object>& objects) {
    QHash<QString, const Object*> views;
    for (const Object& o : objects)
        if (o.view)
            views.insert(o.name, &o);
    QSet<QString> plain;
    for (const Object* v : views)
        if (!v->compound)
            plain << v->name;
    for (bool changed = true; changed;) {
        changed = false;
        for (const Object* v : views) {
            if (!plain.contains(v->name))
                continue;
            for (const QString& word : v->reads)
                if (views.contains(word) && !plain.contains(word)) {
                    plain.remove(v->name);
                    changed = true;
                    break;
                }
        }
    }
    return plain;
}

Object describe(const QString& name, const QString& type, const QString& sql) {
    Object o;
    o.name = name.toLower();
    o.view = type == QLatin1String("view");
    o.virtualTable = !o.view && sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
    if (!o.view)
        return o;
    try {
        for (const SqlToken& t : significantTokens(tokenizeSql(sql, SqlDialect::SQLite))) {
            if (t.isWord("Union") || t.isWord("Intersect") || t.isWord("Except"))
                o.compound = true;
            if (t.kind == SqlToken::Word || t.kind == SqlToken::Identifier)
                o.reads << t.text.toLower();
        }
    } catch (const lw::Error&) {
        o.compound = true; // what it reads cannot be told
    }
    return o;
}

JetSchema readSchema(sqlite3* db) {
    QList<Object> objects;
    Statement list(db, QStringLiteral("SELECT name, type, sql FROM sqlite_master WHERE type IN ('table', 'view')"),
                   kSource);
    while (list.step())
        objects << describe(list.column(0).toString(), list.column(1).toString(), list.column(2).toString());
    const QSet<QString> plain = plainViews(objects);
    JetSchema schema;
    QSet<QString> notBoolean;
    for (const Object& o : objects) {
        QHash<QString, bool> columns;
        try { // a view that no longer compiles has no columns to read
            Statement info(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"), kSource);
            info.bindAll({o.name});
            while (info.step()) {
                const QString column = info.column(0).toString().toLower();
                const QString type = info.column(1).toString();
                (parseDeclType(type).type == adBoolean ? schema.booleans : notBoolean) << column;
                columns.insert(column, textAffinity(type));
            }
        } catch (const lw::Error&) {
            continue;
        }
        // A virtual table gives whatever its module returns, whatever it declares.
        if (!o.virtualTable && (!o.view || plain.contains(o.name)))
            schema.columns.insert(o.name, columns);
    }
    schema.booleans.subtract(notBoolean);
    return schema;
}

} // namespace

JetSchema jetSchema(sqlite3* db) {
    static std::mutex mutex;
    static QHash<QString, JetSchema> cache; // by file and schema version
    Statement version(db, QStringLiteral("PRAGMA schema_version"), kSource);
    version.step();
    const char* file = sqlite3_db_filename(db, "main");
    const QString key = (file && *file ? QString::fromUtf8(file) : QString::number(quintptr(db))) + QLatin1Char('|') +
                        version.column(0).toString();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (const auto found = cache.constFind(key); found != cache.constEnd())
            return *found;
    }
    JetSchema schema = readSchema(db);
    const std::lock_guard<std::mutex> lock(mutex);
    cache.insert(key, schema);
    return schema;
}

} // namespace lw::ado
