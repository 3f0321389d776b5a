/*
 * Holds the shared store helpers the readers use: checking that the component's connection is
 * open, running commands either reporting the changed-row count or swallowing failures, rounding
 * money to cents, mapping null dates to NULL, building a status line for rows or values not
 * stored, reading and cleaning a page file, and parsing integer settings.
 */
#include "LWParseEngine/ReaderStore.h"

#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"

#include <cmath>
#include <limits>

namespace LWParseEngine::store {

LWTypeLibrary::ConnectionPtr RequireConnection(const ReaderContext& context) {
    auto connection = context.Connection();
    // A connection that exists but is not open is refused like a missing one.
    if (!connection || connection->State() != lw::ado::adStateOpen)
        throw lw::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."),
                        QStringLiteral("LWParseEngine"));
    return connection;
}

long Run(const LWTypeLibrary::ConnectionPtr& connection, const QString& sql, const QVariantList& params) {
    long affected = 0;
    connection->Execute(sql, params, &affected, lw::ado::adCmdText);
    return affected;
}

bool TryRun(const LWTypeLibrary::ConnectionPtr& connection, const QString& sql, const QVariantList& params) {
    try {
        connection->Execute(sql, params, nullptr, lw::ado::adCmdText);
        return true;
    } catch (const lw::Error&) {
        // Only lw::Error is caught; any other exception still reaches the caller.
        return false;
    }
}

// Example: 19.999 * 100 = 1999.9, rounded to 2000, gives 20.0.
double Cents(double amount) { return std::round(amount * 100.0) / 100.0; }

QVariant DateValue(const QDateTime& t) { return t.isValid() ? QVariant(t) : QVariant(); }

QString SkippedLine(const QString& what, int stored, const QStringList& skipped, const QStringList& unread) {
    if (skipped.isEmpty() && unread.isEmpty())
        return {};
    QString line = QStringLiteral("%1: %2 rows stored, %3 skipped").arg(what).arg(stored).arg(skipped.size());
    if (!skipped.isEmpty())
        line += QStringLiteral(" (") + skipped.join(QStringLiteral("; ")) + u')';
    line += u'.';
    if (!unread.isEmpty())
        line += QStringLiteral(" Not read, the stored value kept: ") + unread.join(QStringLiteral("; ")) + u'.';
    return line;
}

QString CleanPage(const QString& fileName, const ReaderContext& context) {
    QString text = mMain::ReadPageFile(fileName, context);
    mMain::CleanHtml(text);
    return text;
}

int WholeSetting(const QString& section, const QString& key, const QString& defaultValue, bool strict) {
    const QString text = LWTypeLibrary::LWGetSetting(section, key, defaultValue).trimmed();
    bool isNumber = false;
    double v = text.toDouble(&isNumber);
    if (!isNumber) {
        if (strict)
            throw lw::Error(13, QStringLiteral("Type mismatch"), QStringLiteral("LWParseEngine"));
        // Lenient path: "12abc" gives 12, and text with no leading number gives 0.
        v = mMain::LeadingNumber(text);
    }
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    v = std::nearbyint(v);
    // The negated range test also turns a NaN, which fails both comparisons, into Overflow.
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
        throw lw::Error(6, QStringLiteral("Overflow"), QStringLiteral("LWParseEngine"));
    return int(v);
}

} // namespace LWParseEngine::store
