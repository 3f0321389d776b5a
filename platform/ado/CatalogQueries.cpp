// The catalog's stored queries: views (SQLite views) and procedures (parameter queries kept
// by Procedures.h).

#include "platform/ado/Catalog.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/SqliteHelpers.h"
#include "platform/ado/TypeMap.h"
#include "platform/ado/SqlLexer.h"

#include <sqlite3.h>

#include <QMultiHash>
#include <sqlite3.h>

namespace lw::ado {

using namespace detail;

namespace {} // namespace

// Returns the text after the first AS that lies outside every parenthesis, so an AS inside CAST(x
// AS TEXT) or a column list is passed over; the +2 skips the two letters of AS. Example: "CREATE
// VIEW v AS SELECT 1" gives "SELECT 1". Text without such an AS gives an empty string.
QString viewBody(const QString& createSql) {
    const QList<SqlToken> t = tokenizeSql(createSql, SqlDialect::SQLite);
    int depth = 0;
    for (const SqlToken& token : t) {
        if (token.isPunct("("))
            ++depth;
        else if (token.isPunct(")"))
            --depth;
        else if (depth == 0 && token.isWord("AS"))
            return createSql.mid(token.pos + 2).trimmed();
    }
    return QString();
}

// Blank names are refused first. Tables and views are then looked up in sqlite_master without
// regard to case, and procedures through Procedures.h. The message names a table or view by its
// stored spelling and a procedure by the spelling asked for.
void Catalog::requireNameFree(const QString& name) const {
    sqlite3* db = m_db;
    if (name.trimmed().isEmpty())
        fail(err::kCommandError, QStringLiteral("An object of the database needs a name."));
    const QString existing = scalar(
        db,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE"),
        {name});
    if (!existing.isNull() || procedures::find(m_connection, name))
        fail(err::kCommandError,
             QStringLiteral("Object '%1' already exists.").arg(existing.isNull() ? name : existing));
}

namespace {

// What is stored in the database must read the same in any SQLite tool, so it may call only
// SQLite's built-in functions, not the Jet functions this program registers. A name both have
// (date, format) is refused only for the argument counts the program took over.
void requireBuiltinsOnly(sqlite3* db, const QString& name, const QString& sql) {
    // Only the functions the program registered (builtin = 0) are collected, keyed by lowercase
    // name, with every argument count each was registered for.
    QMultiHash<QString, int> ours; // name -> argument count (-1: any)
    for (const QStringList& r :
         rows(db, QStringLiteral("SELECT lower(name), narg FROM pragma_function_list WHERE builtin = 0")))
        ours.insert(r[0], r[1].toInt());
    const QList<SqlToken> t = significantTokens(tokenizeSql(sql, SqlDialect::SQLite));
    // A word directly followed by "(" is taken as a call. Words missing from `ours` are skipped,
    // so calls to built-in functions pass.
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != SqlToken::Word || !t[i + 1].isPunct("(") || !ours.contains(t[i].text.toLower()))
            continue;
        // Counts the call's arguments by its top-level commas. The first token inside the call
        // makes one, each comma at depth 1 adds one, and the loop stops at the matching ")".
        // Example: format(d, 'yyyy') counts 2; now() counts 0.
        int args = 0, depth = 0;
        for (qsizetype j = i + 1; j < t.size(); ++j) {
            if (t[j].isPunct("("))
                ++depth;
            else if (t[j].isPunct(")") && --depth == 0)
                break;
            else if (depth == 1 && args == 0)
                args = 1;
            if (depth == 1 && t[j].isPunct(","))
                ++args;
        }
        const QList<int> counts = ours.values(t[i].text.toLower());
        // The call is refused when a registered version takes exactly that many arguments or any
        // number of them. A call whose count matches only other registered versions passes.
        if (counts.contains(args) || counts.contains(-1))
            fail(err::kCommandError, QStringLiteral("The query '%1' calls %2, which only this program knows; a stored "
                                                    "query may use SQLite's built-in functions only.")
                                         .arg(name, t[i].text));
    }
}

} // namespace

// --- Views -------------------------------------------------------------------------------

QList<View> Catalog::views() const {
    QList<View> out;
    // Views are listed by name without regard to case. Each one's SELECT is cut out of its stored
    // CREATE VIEW by viewBody.
    for (const QStringList& r :
         rows(m_db,
              QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view' ORDER BY name COLLATE NOCASE")))
        out << View{r[0], viewBody(r[1])};
    return out;
}

std::optional<View> Catalog::view(const QString& name) const {
    const QList<QStringList> r = rows(
        m_db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE"),
        {name});
    // An absent view gives nullopt rather than an error. A found view carries its stored spelling,
    // not the one asked for.
    if (r.isEmpty())
        return std::nullopt;
    return View{r.first()[0], viewBody(r.first()[1])};
}

void Catalog::appendView(const QString& name, const QString& commandText) {
    requireNameFree(name);
    requireBuiltinsOnly(m_db, name, commandText);
    // Trailing semicolons are chopped so the text can follow AS in a single CREATE VIEW statement;
    // "SELECT 1;;" becomes "SELECT 1".
    QString body = commandText.trimmed();
    while (body.endsWith(QLatin1Char(';')))
        body.chop(1);
    // The view is created inside the savepoint. The savepoint is released only after the probe
    // below prepares, so a failed probe throws before the release.
    Savepoint sp(m_db);
    exec(m_db, QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteIdentifier(name), body));
    // SQLite accepts a view over missing tables or columns; reading it finds them out.
    sqlite3_stmt* stmt = nullptr;
    const QByteArray probe = QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(name)).toUtf8();
    // Preparing SELECT * makes SQLite resolve every table and column the view uses. The statement
    // is never stepped; it is only finalized.
    const int rc = sqlite3_prepare_v2(m_db, probe.constData(), -1, &stmt, nullptr);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK)
        throw sqliteError(m_db, sqlite3_extended_errcode(m_db), QLatin1String(CatalogSource));
    sp.release();
}

void Catalog::dropView(const QString& name) {
    // DROP VIEW uses the stored spelling that view() returns, so a name given in another case
    // still drops the view. An absent view throws kNoSuchTable.
    const std::optional<View> v = view(name);
    if (!v)
        fail(err::kNoSuchTable, QStringLiteral("The view '%1' does not exist.").arg(name));
    exec(m_db, QStringLiteral("DROP VIEW %1").arg(quoteIdentifier(v->name)));
}

// --- Procedures --------------------------------------------------------------------------

Procedure Catalog::parseProcedure(const QString& name, const QString& commandText) {
    // Without a PARAMETERS clause the result is the trimmed text with no parameters. Example:
    // "PARAMETERS d DateTime, n Long; SELECT * FROM t WHERE x > :d" gives d and n, each typed from
    // its first type word by dataTypeFromName, and the statement after the semicolon.
    Procedure p{name, {}, commandText.trimmed()};
    const QList<SqlToken> t = tokenizeSql(commandText, SqlDialect::SQLite);
    qsizetype i = 0;
    // Only whitespace may come before PARAMETERS; the word must be the first token of the text.
    while (i < t.size() && t[i].kind == SqlToken::Space)
        ++i;
    if (i >= t.size() || !t[i].isWord("PARAMETERS"))
        return p;
    ProcedureParameter current;
    QStringList typeWords;
    // finish closes the parameter being read. A nameless one is dropped. No type word, or one
    // dataTypeFromName does not know (adEmpty), gives adVariant.
    auto finish = [&] {
        if (!current.name.isEmpty()) {
            const DataTypeEnum type = dataTypeFromName(typeWords.value(0));
            current.type = type == adEmpty ? adVariant : type;
            p.parameters << current;
        }
        current = ProcedureParameter();
        typeWords.clear();
    };
    for (++i; i < t.size(); ++i) {
        const SqlToken& tok = t[i];
        if (tok.kind == SqlToken::Space)
            continue;
        // The first semicolon ends the clause. tok.pos indexes the untrimmed commandText, so mid
        // cuts the statement out of the same text the tokens came from.
        if (tok.isPunct(";")) {
            finish();
            p.commandText = commandText.mid(tok.pos + 1).trimmed();
            return p;
        }
        // After the start or a comma, the next token becomes the name and later words are type
        // words; only the first type word is used.
        if (tok.isPunct(","))
            finish();
        else if (current.name.isEmpty())
            current.name = tok.text;
        else if (tok.kind == SqlToken::Word)
            typeWords << tok.text;
    }
    // Reached only when the tokens run out before a semicolon.
    fail(err::kCommandError, QStringLiteral("The PARAMETERS clause of '%1' does not end with a semicolon.").arg(name));
}

QList<Procedure> Catalog::procedures() const {
    QList<Procedure> out;
    // Each name from procedures::names is looked up again, and a name that find does not return is
    // left out.
    for (const QString& name : procedures::names(m_connection))
        if (std::optional<Procedure> p = procedures::find(m_connection, name))
            out << *p;
    return out;
}

std::optional<Procedure> Catalog::procedure(const QString& name) const { return procedures::find(m_connection, name); }

void Catalog::appendProcedure(const QString& name, const QString& commandText) {
    // The order matters: the name is checked first, parsing then throws for an unclosed PARAMETERS
    // clause, and the built-in check sees only the statement, since the clause itself is not SQL.
    requireNameFree(name);
    const Procedure p = parseProcedure(name, commandText);
    requireBuiltinsOnly(m_db, name, p.commandText);
    procedures::put(m_connection, p); // prepares the statement first
}

void Catalog::dropProcedure(const QString& name) {
    // procedures::remove reports false for a name it does not hold, and that becomes kNoSuchTable.
    if (!procedures::remove(m_connection, name))
        fail(err::kNoSuchTable, QStringLiteral("The procedure '%1' does not exist.").arg(name));
}

} // namespace lw::ado
