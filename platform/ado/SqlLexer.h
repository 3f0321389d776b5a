#pragma once

// A small lexer for the SQL this layer reads and writes: Jet SQL from files and users, and
// the SQLite table definitions the catalog keeps. It only splits text into tokens; callers
// decide what the tokens mean.

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>

#include "platform/ado/Statement.h" // quoteIdentifier

namespace lw::ado {

enum class SqlDialect {
    Jet,    // "text" is a string literal, #...# a date literal
    SQLite, // "name" is an identifier
};

struct SqlToken {
    enum Kind {
        Space,      // blanks and comments
        Word,       // a bare word: keyword, name or function
        Identifier, // [name], `name`, or "name" in SQLite
        String,     // 'text', or "text" in Jet; `text` holds the value, unquoted
        Number,
        DateLiteral, // Jet #...#; `text` holds what stands between the signs
        Parameter,   // :name, @name, $name, ?
        Punct,       // an operator or punctuation, possibly two characters (<=, <>, ||)
    };
    Kind kind;
    QString text; // the value for String/Identifier/DateLiteral, else the source text
    QString raw;  // the token exactly as it stands in the source
    int pos = 0;

    bool isWord(const char* word) const;
    bool isAnyWord(std::initializer_list<const char*> words) const;
    bool isPunct(const char* punct) const { return kind == Punct && text == QLatin1String(punct); }
};

// Splits `sql` into tokens. An unterminated quote or date literal throws lw::Error.
QList<SqlToken> tokenizeSql(const QString& sql, SqlDialect dialect);

// Tokens without the Space ones.
QList<SqlToken> significantTokens(const QList<SqlToken>& tokens);

// 'text' with inner apostrophes doubled.
QString quoteSqlString(const QString& text);

} // namespace lw::ado
