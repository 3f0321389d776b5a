#include "LWTypeLibrary/IClock.h"

#include <limits>

namespace LWTypeLibrary {

QString TimeLeftText(const QDateTime& now, const QDateTime& endTime) {
    // A date at or before day zero of the date type (30 December 1899) stands for "no date".
    static const QDateTime dayZero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    qint64 s = 0;
    if (endTime.isValid() && now.isValid() && endTime > dayZero)
        s = now.secsTo(endTime);
    if (s > std::numeric_limits<qint32>::max() || s < std::numeric_limits<qint32>::min())
        return QStringLiteral("ERROR");
    if (s < 0)
        return QStringLiteral("OVER");
    const qint64 days = s / 86400;
    s %= 86400;
    const qint64 hours = s / 3600;
    s %= 3600;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(days) + u':' + two(hours) + u':' + two(s / 60) + u':' + two(s % 60);
}

} // namespace LWTypeLibrary
