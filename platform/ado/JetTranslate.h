#pragma once

// The parser behind translateJetSql (JetSql.h): reads one Jet SELECT statement and writes it
// in SQLite's dialect with Jet's results. Statements and clauses are in JetTranslate.cpp,
// expressions in JetExpression.cpp and JetOperand.cpp. Internal to the data layer.

#include "platform/ado/JetSql.h"
#include "platform/ado/SqlLexer.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace lw::ado::jet {

// What an expression gives, as far as its text tells: it decides whether Jet's operator can
// be SQLite's own and whether a text comparison needs the case-blind collation.
enum class Kind {
    Unknown,
    Null,
    Number,
    Text,
    Date,      // ISO text
    Bool,      // Jet's -1 or 0
    Condition, // SQLite's 1 or 0 (a comparison, Like, In, Exists, ...)
};

// SQLite's operator precedence, loosest first, for the parentheses the written text needs.
enum Prec { POr = 1, PAnd, PNot, PEquality, PRelation, PBits, PAdd, PMul, PConcat, PUnary, PCollate, PAtom };

struct Expr {
    QString sql;
    Kind kind = Kind::Unknown;
    int prec = PAtom;
    QString column;        // the column reference as written, when the expression is one
    QStringList path;      // its names, unquoted and in lower case (table, column)
    bool collated = false; // ends in a COLLATE of its own
    bool caseless = false; // compares the same whatever the letter case (no letters)
    bool ordinal = false;  // an integer literal (a column number in ORDER BY)
};

// One select-list item: as written out, and as a value (a Yes/No column read as Jet's -1/0).
struct Item {
    QString sql;
    Expr value;
    QString alias;
    bool star = false;
    bool stored = false; // `sql` is a Yes/No column in its stored form, unlike `value`
};

struct SelectCore;

// One source of a FROM clause, for the columns a WHERE clause names: a table or view of the
// schema by its name (lower case), or something else (a subquery, a function, a WITH name),
// whose columns are not known, with an empty `table`.
struct Source {
    QString table;
    QString alias; // lower case; empty when it has none
};

// The SELECT being read: its sources so far, and whether its WHERE clause is being read
// (after the whole FROM clause).
struct Scope {
    QList<Source> sources;
    bool where = false;
};

class Parser {
public:
    // `schema`: the Yes/No columns and the text columns of the database (JetSchema).
    Parser(const QList<SqlToken>& tokens, const JetSchema& schema);

    // The statement in SQLite's dialect; empty when it does not start as a query does.
    // Throws lw::Error for a form that is not taken, and for a syntax error.
    QString translate();

private:
    // --- tokens
    const SqlToken* peek(int ahead = 0) const;
    bool atWord(const char* word, int ahead = 0) const;
    bool atPunct(const char* punct, int ahead = 0) const;
    bool atEnd() const { return m_at >= m_tokens.size(); }
    const SqlToken& take();
    void expectPunct(const char* punct);
    void expectWord(const char* word);
    bool startsStatement(int ahead = 0) const;
    [[noreturn]] void syntaxError() const;
    [[noreturn]] static void refuse(const QString& form);

    // --- statements (JetTranslate.cpp)
    QString statement(bool rawItems);
    SelectCore core(bool rawItems);
    Item item(bool rawItems);
    QString groupTerms();
    QString withClause();
    QString sources(int* count);
    QString source(int* count);
    // The alias after a source or a select-list item, as written out (" AS x", " x" or empty); `name` gets x.
    QString alias(QString* name = nullptr);
    QString rawGroup();
    QStringList orderTerms(bool compound, const QList<Item>* items, QStringList* rankKeys);
    QString limitClause();

    // --- expressions (JetExpression.cpp)
    Expr expression(int minBp = 0);
    Expr prefix();
    Expr operand();
    Expr infix(const Expr& lhs, int bp);
    Expr comparison(const Expr& lhs);
    Expr function();
    Expr columnRef();
    Expr caseExpr();
    Expr castExpr();
    Expr group();
    int infixBp() const;
    // Whether the column `path` names, in the WHERE clause being read, is a text column.
    bool textColumn(const QStringList& path) const;
    // `like`, a Like or Glob of `column` with the constant `pattern`, with the range of texts
    // it can match beside it when the pattern starts with characters of its own.
    Expr withPrefixRange(const Expr& like, const Expr& column, const QString& pattern,
                         const std::optional<QString>& escape, bool glob) const;

public:
    static Expr value(const Expr& e);
    static QString wrap(const Expr& e, int prec);
    static Expr sortKey(const Expr& e);

private:
    QList<SqlToken> m_tokens;
    const JetSchema& m_schema;
    qsizetype m_at = 0;
    QList<Scope> m_scopes;     // the SELECTs being read, the innermost last
    QSet<QString> m_withNames; // the names WITH clauses gave (lower case): they hide tables
};

// An expression that needs no parentheses, and a function call with `args` as its arguments.
Expr atom(const QString& sql, Kind kind);
Expr call(const QString& name, const QList<Expr>& args, Kind kind);

// Words that end an expression or a name: they are never read as a column or an alias.
bool isReserved(const SqlToken& t);

} // namespace lw::ado::jet
