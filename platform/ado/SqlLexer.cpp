/*
 * Splits SQL text into tokens in one left-to-right pass: the characters at the current position
 * pick the token kind, the scan moves past it, and each token records its kind, its raw source
 * text, its start offset and, for quoted kinds, the unquoted value. Every character lands in
 * exactly one token, so joining the raw texts gives back the input. Helpers test words, drop Space
 * tokens and quote string literals.
 */
#include "platform/ado/SqlLexer.h"

#include "platform/ado/Errors.h"

namespace lw::ado {

// Only a bare Word matches, case-insensitively; a quoted [select] is an Identifier and never a
// keyword.
bool SqlToken::isWord(const char* word) const {
    return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool SqlToken::isAnyWord(std::initializer_list<const char*> words) const {
    for (const char* w : words)
        if (isWord(w))
            return true;
    return false;
}

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }

// '$' may continue a word but not start one, so a$b is one Word while $b is a Parameter.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

[[noreturn]] void unterminated(const QString& sql, int pos) {
    throw lw::Error(err::kCommandError,
                    QStringLiteral("Syntax error: unterminated text starting at '%1'.").arg(sql.mid(pos, 20)),
                    QStringLiteral("ADODB.Command"));
}

// Reads a quoted run starting at `pos` (the opening quote); a doubled closing quote stands
// for itself. Returns the index after the closing quote.
int readQuoted(const QString& sql, int pos, QChar close, QString* value) {
    int i = pos + 1;
    value->clear();
    while (i < sql.size()) {
        if (sql[i] == close) {
            // Inside brackets a doubled ']' is not an escape: [a]]b] ends after [a], leaving ], b
            // and ] as separate tokens. Elsewhere 'it''s' gives it's.
            if (close != QLatin1Char(']') && i + 1 < sql.size() && sql[i + 1] == close) {
                value->append(close);
                i += 2;
                continue;
            }
            return i + 1;
        }
        value->append(sql[i++]);
    }
    // Reached only when the text ends before the closing quote.
    unterminated(sql, pos);
}

} // namespace

QList<SqlToken> tokenizeSql(const QString& sql, SqlDialect dialect) {
    QList<SqlToken> tokens;
    int i = 0;
    const int n = int(sql.size());
    while (i < n) {
        const int start = i;
        const QChar c = sql[i];
        SqlToken t{SqlToken::Punct, QString(), QString(), start};
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            t.kind = SqlToken::Space;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The newline is not consumed, so it becomes a Space token of its own; a comment at
            // the end of the text needs no newline.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            t.kind = SqlToken::Space;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                unterminated(sql, start);
            i = end + 2;
            t.kind = SqlToken::Space;
        } else if (c == QLatin1Char('\'')) {
            i = readQuoted(sql, i, c, &t.text);
            t.kind = SqlToken::String;
        } else if (c == QLatin1Char('"')) {
            i = readQuoted(sql, i, c, &t.text);
            t.kind = dialect == SqlDialect::Jet ? SqlToken::String : SqlToken::Identifier;
        } else if (c == QLatin1Char('[')) {
            i = readQuoted(sql, i, QLatin1Char(']'), &t.text);
            t.kind = SqlToken::Identifier;
        } else if (c == QLatin1Char('`')) {
            i = readQuoted(sql, i, c, &t.text);
            t.kind = SqlToken::Identifier;
        } else if (c == QLatin1Char('#') && dialect == SqlDialect::Jet) {
            // In the SQLite dialect '#' falls through to Punct. For #1/2/2000#, text is 1/2/2000.
            const int end = sql.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0)
                unterminated(sql, start);
            t.text = sql.mid(i + 1, end - i - 1);
            i = end + 1;
            t.kind = SqlToken::DateLiteral;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit())) {
            // Digits and dots run together, so 1.2.3 is one Number; an exponent is taken only when
            // a digit follows, so 2e+5 is one token but 1e is Number 1 then Word e.
            while (i < n && (sql[i].isDigit() || sql[i] == QLatin1Char('.')))
                ++i;
            if (i < n && (sql[i] == QLatin1Char('e') || sql[i] == QLatin1Char('E'))) {
                int j = i + 1;
                if (j < n && (sql[j] == QLatin1Char('+') || sql[j] == QLatin1Char('-')))
                    ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit())
                        ++i;
                }
            }
            t.kind = SqlToken::Number;
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            t.kind = SqlToken::Word;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n &&
                   isWordStart(sql[i + 1])) {
            ++i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            t.kind = SqlToken::Parameter;
        } else if (c == QLatin1Char('?')) {
            ++i;
            while (i < n && sql[i].isDigit())
                ++i;
            t.kind = SqlToken::Parameter;
        } else {
            static const char* const pairs[] = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>"};
            i += 1;
            for (const char* p : pairs) {
                // Two-character operators are matched on the next two characters; anything else is
                // a one-character Punct.
                if (sql.mid(start, 2) == QLatin1String(p)) {
                    i = start + 2;
                    break;
                }
            }
            t.kind = SqlToken::Punct;
        }
        t.raw = sql.mid(start, i - start);
        // For the other kinds text repeats raw, so a Parameter's text keeps its sign.
        if (t.kind != SqlToken::String && t.kind != SqlToken::Identifier && t.kind != SqlToken::DateLiteral)
            t.text = t.raw;
        tokens.append(t);
    }
    return tokens;
}

QList<SqlToken> significantTokens(const QList<SqlToken>& tokens) {
    QList<SqlToken> out;
    for (const SqlToken& t : tokens)
        if (t.kind != SqlToken::Space)
            out.append(t);
    return out;
}

// Example: O'Brien becomes 'O''Brien'.
QString quoteSqlString(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace lw::ado
