// What the Jet translator knows of the database it translates for, read once per schema.

#include "platform/ado/JetSql.h"

#include "platform/Error.h"
#include "platform/ado/Statement.h"
#include "platform/ado/TypeMap.h"

#include <sqlite3.h>

#include <QHash>
#include <QPair>
#include <QRegularExpression>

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
    QString sql;  // a view's statement
    bool view = false;
    bool virtualTable = false;
};

// A view reads through its columns to what it selects from; a column of a compound view
// holds what any of its SELECTs gives, whatever type the first one declares. So a view is
// plain when neither it nor a view it reads is compound. Both are told from the text: a word
// or a name that only looks like UNION or like another view's name leaves a view out, never in.
QSet<QString> plainViews(const QList<Object>& objects) {
    static const QRegularExpression compound(QStringLiteral("\\b(union|intersect|except)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    QList<const Object*> views;
    for (const Object& o : objects)
        if (o.view)
            views << &o;
    QSet<QString> plain;
    for (const Object* v : views)
        if (!v->sql.contains(compound))
            plain << v->name;
    for (bool changed = true; changed;) {
        changed = false;
        for (const Object* v : views) {
            if (!plain.contains(v->name))
                continue;
            for (const Object* read : views)
                if (read != v && !plain.contains(read->name) && v->sql.contains(read->name, Qt::CaseInsensitive)) {
                    plain.remove(v->name);
                    changed = true;
                    break;
                }
        }
    }
    return plain;
}

JetSchema readSchema(sqlite3* db) {
    QList<Object> objects;
    Statement list(db, QStringLiteral("SELECT name, type, sql FROM sqlite_master WHERE type IN ('table', 'view')"),
                   kSource);
    while (list.step()) {
        Object o;
        o.name = list.column(0).toString().toLower();
        o.view = list.column(1).toString() == QLatin1String("view");
        const QString sql = list.column(2).toString();
        o.virtualTable = !o.view && sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
        if (o.view)
            o.sql = sql;
        objects << o;
    }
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
    static QHash<QString, QPair<qint64, JetSchema>> cache; // by file: the schema version read, and what it held
    Statement version(db, QStringLiteral("PRAGMA schema_version"), kSource);
    version.step();
    const qint64 current = version.column(0).toLongLong();
    const char* file = sqlite3_db_filename(db, "main");
    const QString key = file && *file ? QString::fromUtf8(file) : QString::number(quintptr(db));
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (const auto found = cache.constFind(key); found != cache.constEnd() && found->first == current)
            return found->second;
    }
    JetSchema schema = readSchema(db);
    const std::lock_guard<std::mutex> lock(mutex);
    cache.insert(key, {current, schema});
    return schema;
}

} // namespace lw::ado
