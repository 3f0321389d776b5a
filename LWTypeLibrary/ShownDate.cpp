/*
 * Rewrites the desktop's date formats so years show four digits, then formats dates with them; the
 * general form also drops midnight times and strips the zone from the long time format.
 */
#include "LWTypeLibrary/ShownDate.h"

namespace LWTypeLibrary {

QString WithFourDigitYears(const QString& format) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // Quoted literal text keeps its letters unchanged; the quote marks themselves are copied
        // through.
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
        // A run of any length, even a lone y or yyyy, becomes yyyy: "dd.MM.yy" gives "dd.MM.yyyy".
        qsizetype run = 0;
        while (i + run < format.size() && format.at(i + run) == QLatin1Char('y'))
            ++run;
        out += QStringLiteral("yyyy");
        i += run;
    }
    return out;
}

namespace {

// The locale's long time form without its zone ("HH:mm:ss t" is "HH:mm:ss").
QString withoutZone(const QString& format) {
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            out += c;
    }
    // simplified() folds the blank left where the zone stood, so "HH:mm:ss t" loses its trailing
    // space.
    return out.simplified();
}

} // namespace

QString GeneralDateText(const QDateTime& value, const QLocale& desktop) {
    if (!value.isValid())
        return QString();
    const QString date = desktop.toString(value.date(), WithFourDigitYears(desktop.dateFormat(QLocale::ShortFormat)));
    if (value.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') +
           desktop.toString(value.time(), withoutZone(desktop.timeFormat(QLocale::LongFormat)));
}

QString ShownDateTime(const QDateTime& value, const QLocale& desktop) {
    return desktop.toString(value, WithFourDigitYears(desktop.dateTimeFormat(QLocale::ShortFormat)));
}

} // namespace LWTypeLibrary
