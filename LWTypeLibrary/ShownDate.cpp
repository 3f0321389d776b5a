#include "LWTypeLibrary/ShownDate.h"

namespace LWTypeLibrary {

QString WithFourDigitYears(const QString& format) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (quoted || c != QLatin1Char('y')) {
            out += c;
            ++i;
            continue;
        }
        qsizetype run = 0;
        while (i + run < format.size() && format.at(i + run) == QLatin1Char('y'))
            ++run;
        out += QStringLiteral("yyyy");
        i += run;
    }
    return out;
}

QString ShownDateTime(const QDateTime& value, const QLocale& desktop) {
    return desktop.toString(value, WithFourDigitYears(desktop.dateTimeFormat(QLocale::ShortFormat)));
}

} // namespace LWTypeLibrary
