/*
 * Recovers what it can from a spare copy's JSON text that will not parse whole. `salvaged` finds
 * the "marks" key, limits the scan to the text before "run", and finds each auction and bidder
 * pair with a regular expression. For each pair, `endOfObject` finds the end of the surrounding
 * object so that it can be parsed whole; if it cannot be, the raw pair is used, decoded by
 * `unescaped`. Pairs after "outcomes" that carry a status become outcomes, and all others become
 * marks.
 */
#include "LWParseEngine/SendingMarksDamaged.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace LWParseEngine::SendingMarks::detail {
namespace {

// Where the object that starts at `from` ends (its closing brace), or -1 when it is cut short.
qsizetype endOfObject(const QString& text, qsizetype from) {
    int depth = 0;
    bool inText = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inText) {
            // Inside a string, a backslash skips the next character, so an escaped quote does not
            // end the string and braces in text are not counted.
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inText = false;
        } else if (c == u'"') {
            inText = true;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            return i;
        }
    }
    return -1;
}

QString unescaped(const QString& raw) {
    // Wrapping the raw text in a one-element JSON array lets the parser decode its escapes: raw
    // `a\"b` yields `a"b`.
    return QJsonDocument::fromJson(QByteArray("[\"") + raw.toUtf8() + QByteArray("\"]")).array().at(0).toString();
}

} // namespace

QJsonObject salvaged(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    // A copy's keys are written in order: those before "marks" name pairs settled already, and
    // "run" follows the outcomes.
    const qsizetype marksAt = text.indexOf(QStringLiteral("\"marks\":"));
    if (marksAt < 0)
        return {};
    const qsizetype outcomesAt = text.indexOf(QStringLiteral("\"outcomes\":"), marksAt);
    qsizetype end = text.indexOf(QStringLiteral("\"run\":"), marksAt);
    if (end < 0)
        end = text.size();
    static const QRegularExpression bid(
        QStringLiteral(R"re("auction"\s*:\s*"((?:[^"\\]|\\.)*)"\s*,\s*"bidder"\s*:\s*"((?:[^"\\]|\\.)*)")re"));
    const QString within = text.left(end);
    QJsonArray marks;
    QJsonArray outcomes;
    for (auto it = bid.globalMatch(within, marksAt); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype at = m.capturedStart();
        // With no "outcomes" key, every match counts as a mark.
        const bool outcome = outcomesAt >= 0 && at > outcomesAt;
        // The nearest opening brace before the match is taken as the start of the entry.
        const qsizetype open = within.lastIndexOf(u'{', at);
        const qsizetype close = open < 0 ? -1 : endOfObject(within, open);
        QJsonObject entry;
        if (close >= 0)
            entry = QJsonDocument::fromJson(within.mid(open, close - open + 1).toUtf8()).object();
        // An entry that is cut short, or does not parse, falls back to the pair alone.
        if (entry.isEmpty())
            entry = {{QStringLiteral("auction"), unescaped(m.captured(1))},
                     {QStringLiteral("bidder"), unescaped(m.captured(2))}};
        // An outcome cut short is a bid whose outcome is not known.
        if (outcome && entry.contains(QStringLiteral("status"))) {
            outcomes.append(entry);
            continue;
        }
        QJsonObject mark{{QStringLiteral("auction"), entry.value(QStringLiteral("auction"))},
                         {QStringLiteral("bidder"), entry.value(QStringLiteral("bidder"))}};
        // Only "at" and "row" carry over, so an outcome's status, comment and lost fields are
        // dropped here.
        for (const char* key : {"at", "row"})
            if (entry.contains(QLatin1String(key)))
                mark.insert(QLatin1String(key), entry.value(QLatin1String(key)));
        marks.append(mark);
    }
    return {{QStringLiteral("marks"), marks}, {QStringLiteral("outcomes"), outcomes}};
}

} // namespace LWParseEngine::SendingMarks::detail
