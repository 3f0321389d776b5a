/*
 * Parses a filter criterion for a recordset into a tree of nodes and tests rows of values against
 * it. The Parser reads the text by recursive descent. It turns each field name into a field index
 * through the lookup callback and converts each literal to that field's type through the type
 * callback. It compiles LIKE patterns into regular expressions once, at parse time.
 * Criteria::parse builds the tree, and matches evaluates that tree against a vector of values
 * indexed the same way. compareValues supplies the ordering used by every comparison operator.
 */
#include "platform/ado/Criteria.h"

#include "platform/ado/Errors.h"
#include "platform/ado/TypeMap.h"

#include <QRegularExpression>

namespace lw::ado {

namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");

// Every syntax or type error raises this invalid-argument error, quoting the whole criterion text
// and the reason.
lw::Error badCriteria(const QString& text, const QString& why) {
    return lw::Error(err::kInvalidArgument,
                     QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are "
                                    "in conflict with one another (criterion \"%1\": %2).")
                         .arg(text, why),
                     kSource);
}

// Bool counts as a number here, so compareValues orders true and false numerically against numeric
// literals, with true as 1.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

// IsNull and NotNull come either from IS [NOT] NULL or from = and <> written with a NULL literal.
enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, NotLike, IsNull, NotNull };

} // namespace

// And and Or nodes use both children and Not uses only left. A Compare node uses field, op and
// literal; the like expression is set only for Like and NotLike.
struct Criteria::Node {
    enum Kind { And, Or, Not, Compare } kind = Compare;
    std::unique_ptr<Node> left, right;
    int field = -1;
    Op op = Op::Eq;
    QVariant literal;
    std::shared_ptr<QRegularExpression> like;

    // A null or invalid value fails every comparison except IsNull and NotNull, including Ne and
    // NotLike. For example, a null field tested with "<> 5" gives false. And and Or stop early, as
    // in C++.
    bool eval(const QVector<QVariant>& v) const {
        switch (kind) {
        case And:
            return left->eval(v) && right->eval(v);
        case Or:
            return left->eval(v) || right->eval(v);
        case Not:
            return !left->eval(v);
        case Compare:
            break;
        }
        const QVariant& value = v.at(field);
        const bool isNull = value.isNull() || !value.isValid();
        if (op == Op::IsNull)
            return isNull;
        if (op == Op::NotNull)
            return !isNull;
        if (isNull)
            return false;
        if (op == Op::Like || op == Op::NotLike) {
            // Dates become text through dateText, the same form the parser uses when it builds a
            // pattern from a date literal.
            QString s = value.typeId() == QMetaType::QDateTime ? dateText(value.toDateTime()) : value.toString();
            const bool m = like->match(s).hasMatch();
            return op == Op::Like ? m : !m;
        }
        // The literal was already converted to the field's type in comparison(), so compareValues
        // usually compares values of the same kind.
        const int c = compareValues(value, literal);
        switch (op) {
        case Op::Eq:
            return c == 0;
        case Op::Ne:
            return c != 0;
        case Op::Lt:
            return c < 0;
        case Op::Gt:
            return c > 0;
        case Op::Le:
            return c <= 0;
        case Op::Ge:
            return c >= 0;
        default:
            return false;
        }
    }
};

Criteria::~Criteria() = default;

namespace {

// Recursive descent over: expr := term {OR term}; term := factor {AND factor};
// factor := NOT factor | '(' expr ')' | name op literal.
class Parser {
public:
    // The parser holds references to the text and both callbacks, so it lives only for the call in
    // Criteria::parse.
    Parser(const QString& text, const Criteria::FieldLookup& lookup, const Criteria::FieldType& type)
        : m_text(text), m_lookup(lookup), m_type(type) {}

    // Any text left after a full expression is an error showing up to 20 characters from where
    // parsing stopped. For example, "A = 1 B = 2" stops after 1 and reports "B = 2".
    std::unique_ptr<Criteria::Node> parseAll() {
        auto n = expr();
        skipBlanks();
        if (m_pos < m_text.size())
            throw badCriteria(m_text, QStringLiteral("unexpected text at \"%1\"").arg(m_text.mid(m_pos, 20)));
        return n;
    }

private:
    void skipBlanks() {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    // A keyword at the current position, followed by a non-word character.
    bool keyword(const char* word) {
        skipBlanks();
        const QLatin1String w(word);
        // The keyword match ignores case, and it fails when a letter, digit or underscore follows
        // the word, so "ORDER" is not read as OR. On failure only the skipped blanks are consumed.
        if (m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = m_pos + w.size();
        if (end < m_text.size() && (m_text.at(end).isLetterOrNumber() || m_text.at(end) == QLatin1Char('_')))
            return false;
        m_pos = end;
        return true;
    }
    std::unique_ptr<Criteria::Node> join(Criteria::Node::Kind kind, std::unique_ptr<Criteria::Node> a,
                                         std::unique_ptr<Criteria::Node> b) {
        auto n = std::make_unique<Criteria::Node>();
        n->kind = kind;
        n->left = std::move(a);
        n->right = std::move(b);
        return n;
    }
    // AND binds tighter than OR, and both group to the left: "A=1 OR B=2 AND C=3" becomes Or(A=1,
    // And(B=2, C=3)).
    std::unique_ptr<Criteria::Node> expr() {
        auto n = term();
        while (keyword("OR"))
            n = join(Criteria::Node::Or, std::move(n), term());
        return n;
    }
    std::unique_ptr<Criteria::Node> term() {
        auto n = factor();
        while (keyword("AND"))
            n = join(Criteria::Node::And, std::move(n), factor());
        return n;
    }
    std::unique_ptr<Criteria::Node> factor() {
        // NOT takes a single factor, so "NOT A=1 AND B=2" is And(Not(A=1), B=2).
        if (keyword("NOT")) {
            auto n = std::make_unique<Criteria::Node>();
            n->kind = Criteria::Node::Not;
            n->left = factor();
            return n;
        }
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('(')) {
            ++m_pos;
            auto n = expr();
            skipBlanks();
            if (m_pos >= m_text.size() || m_text.at(m_pos) != QLatin1Char(')'))
                throw badCriteria(m_text, QStringLiteral("missing ')'"));
            ++m_pos;
            return n;
        }
        return comparison();
    }
    QString name() {
        skipBlanks();
        // A name in brackets or double quotes runs to the next closing character, with no escape,
        // and may hold spaces. A bare name may hold letters, digits, underscores and dots.
        if (m_pos < m_text.size() && (m_text.at(m_pos) == QLatin1Char('[') || m_text.at(m_pos) == QLatin1Char('"'))) {
            const QChar close = m_text.at(m_pos) == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            const qsizetype end = m_text.indexOf(close, m_pos + 1);
            if (end < 0)
                throw badCriteria(m_text, QStringLiteral("unclosed field name"));
            const QString n = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return n;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_') ||
                                         m_text.at(m_pos) == QLatin1Char('.')))
            ++m_pos;
        if (m_pos == start)
            throw badCriteria(m_text, QStringLiteral("a field name is expected"));
        return m_text.mid(start, m_pos - start);
    }
    Op op() {
        skipBlanks();
        static const struct {
            const char* text;
            Op op;
        } ops[] = {{"<>", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge}, {"=", Op::Eq}, {"<", Op::Lt}, {">", Op::Gt}};
        for (const auto& o : ops) {
            const QLatin1String t(o.text);
            if (m_text.mid(m_pos, t.size()) == t) {
                m_pos += t.size();
                return o.op;
            }
        }
        if (keyword("LIKE"))
            return Op::Like;
        // NOT is accepted here only as the start of NOT LIKE.
        if (keyword("NOT")) {
            if (keyword("LIKE"))
                return Op::NotLike;
            throw badCriteria(m_text, QStringLiteral("LIKE expected after NOT"));
        }
        if (keyword("IS")) {
            const bool negate = keyword("NOT");
            if (!keyword("NULL"))
                throw badCriteria(m_text, QStringLiteral("NULL expected after IS"));
            return negate ? Op::NotNull : Op::IsNull;
        }
        throw badCriteria(m_text, QStringLiteral("an operator is expected"));
    }
    // The literal as written: QString for quoted text, QDateTime for #...#, double for a number,
    // a null QVariant for NULL.
    QVariant literal() {
        skipBlanks();
        if (m_pos >= m_text.size())
            throw badCriteria(m_text, QStringLiteral("a value is expected"));
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('\'')) {
            QString out;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    throw badCriteria(m_text, QStringLiteral("unclosed quote"));
                const QChar ch = m_text.at(m_pos++);
                // A doubled quote inside quoted text stands for one quote: 'O''Brien' gives
                // O'Brien.
                if (ch == QLatin1Char('\'')) {
                    if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\'')) {
                        out += ch;
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                out += ch;
            }
            return out;
        }
        if (c == QLatin1Char('#')) {
            const qsizetype end = m_text.indexOf(QLatin1Char('#'), m_pos + 1);
            if (end < 0)
                throw badCriteria(m_text, QStringLiteral("unclosed date"));
            // The text between the hashes must parse as a date, or the criterion is rejected.
            const QDateTime t = parseDateText(m_text.mid(m_pos + 1, end - m_pos - 1));
            if (!t.isValid())
                throw badCriteria(m_text, QStringLiteral("not a date"));
            m_pos = end + 1;
            return t;
        }
        // The keywords are tried before the number pattern. Their word-boundary check keeps a
        // name-like word such as NULLX from matching.
        if (keyword("NULL"))
            return QVariant();
        if (keyword("TRUE"))
            return true;
        if (keyword("FALSE"))
            return false;
        // The number pattern accepts a sign, digits with an optional fraction, a fraction starting
        // with a dot, and an exponent. For example, "-1.5e3" becomes -1500.0; every number becomes
        // a double.
        static const QRegularExpression num(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
        const auto m = num.match(QStringView(m_text).mid(m_pos));
        if (!m.hasMatch())
            throw badCriteria(m_text, QStringLiteral("a value is expected"));
        m_pos += m.capturedLength();
        return m.captured(0).toDouble();
    }
    std::unique_ptr<Criteria::Node> comparison() {
        auto n = std::make_unique<Criteria::Node>();
        const QString field = name();
        n->field = m_lookup(field);
        // An unknown field name raises item-not-found rather than the invalid-argument error.
        if (n->field < 0)
            throw lw::Error(err::kItemNotFound,
                            QStringLiteral("Item cannot be found in the collection corresponding to the "
                                           "requested name or ordinal (%1).")
                                .arg(field),
                            kSource);
        n->op = op();
        if (n->op == Op::IsNull || n->op == Op::NotNull)
            return n;
        const QVariant lit = literal();
        // A NULL literal turns = into IsNull and <> into NotNull, so "A = NULL" means "A IS NULL".
        // Any other operator with NULL is rejected.
        if (lit.isNull()) {
            if (n->op == Op::Eq)
                n->op = Op::IsNull;
            else if (n->op == Op::Ne)
                n->op = Op::NotNull;
            else
                throw badCriteria(m_text, QStringLiteral("Null compares only with = and <>"));
            return n;
        }
        // Only * and % are wildcards; each matches any run of characters, and every other
        // character is escaped. The pattern is anchored, ignores case, and lets the wildcard cross
        // line breaks. For example, 'ab*' matches "ABC" but not "xabc".
        if (n->op == Op::Like || n->op == Op::NotLike) {
            QString re;
            const QString pattern = lit.typeId() == QMetaType::QDateTime ? dateText(lit.toDateTime()) : lit.toString();
            for (QChar ch : pattern)
                re += (ch == QLatin1Char('*') || ch == QLatin1Char('%')) ? QStringLiteral(".*")
                                                                         : QRegularExpression::escape(QString(ch));
            n->like = std::make_shared<QRegularExpression>(QRegularExpression::anchoredPattern(re),
                                                           QRegularExpression::CaseInsensitiveOption |
                                                               QRegularExpression::DotMatchesEverythingOption);
            return n;
        }
        // The literal takes the field's type, so that '5' finds 5 and '2002-12-10' a date.
        const DataTypeEnum t = m_type(n->field);
        try {
            // Literals that already have the right type (a Bool for a boolean field, a QDateTime
            // for a date field) are kept as they are. Others are converted to the field's storage
            // form and back, and any failure becomes an invalid-argument error.
            if (isNumericType(t) || t == adBoolean || t == adDate) {
                if (t == adBoolean && lit.typeId() == QMetaType::Bool)
                    n->literal = lit;
                else if (t == adDate && lit.typeId() == QMetaType::QDateTime)
                    n->literal = lit;
                else
                    n->literal = fromStorage(toStorage(lit, t, 0, field), t);
            } else if (isTextType(t)) {
                // For text fields, a number is written with up to 15 significant digits, so 5.0
                // becomes "5" and matches the text "5".
                n->literal = lit.typeId() == QMetaType::QDateTime ? dateText(lit.toDateTime())
                             : lit.typeId() == QMetaType::Double  ? QString::number(lit.toDouble(), 'g', 15)
                                                                  : lit.toString();
            } else {
                // For other field types the literal stays as written.
                n->literal = lit;
            }
        } catch (const lw::Error&) {
            throw badCriteria(m_text, QStringLiteral("the value does not fit field %1").arg(field));
        }
        return n;
    }

    const QString& m_text;
    const Criteria::FieldLookup& m_lookup;
    const Criteria::FieldType& m_type;
    qsizetype m_pos = 0;
};

} // namespace

// Errors from the parser propagate to the caller, so bad text yields no Criteria at all.
std::shared_ptr<Criteria> Criteria::parse(const QString& text, const FieldLookup& lookup, const FieldType& type) {
    auto c = std::make_shared<Criteria>();
    c->m_root = Parser(text, lookup, type).parseAll();
    return c;
}

// The values must be ordered by the field indices the lookup callback gave at parse time.
bool Criteria::matches(const QVector<QVariant>& values) const { return m_root->eval(values); }

// Returns -1, 0 or 1. Null values equal each other and sort before everything else. Two numbers,
// booleans included, compare as doubles, and two dates compare in time order. Any other pair
// compares as text, ignoring case, with dates written by dateText. For example, 10 against "9"
// compares the text "10" with "9" and gives -1.
int compareValues(const QVariant& a, const QVariant& b) {
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const QString x = a.typeId() == QMetaType::QDateTime ? dateText(a.toDateTime()) : a.toString();
    const QString y = b.typeId() == QMetaType::QDateTime ? dateText(b.toDateTime()) : b.toString();
    const int c = x.compare(y, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace lw::ado
