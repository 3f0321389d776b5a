// Dates the program's windows show keep four-digit years in every locale's short form.
#include "LWTypeLibrary/ShownDate.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LWTypeLibrary;

namespace {

// WithFourDigitYears widens each run of one or two y letters to yyyy, and leaves four-letter runs
// and quoted text unchanged.
TEST(ShownDate, EveryYearOfAFormatIsWrittenInFourDigits) {
    const struct {
        QString format;
        QString widened;
    } cases[] = {
        {QStringLiteral("dd.MM.yy HH:mm"), QStringLiteral("dd.MM.yyyy HH:mm")},
        {QStringLiteral("M/d/yy h:mm AP"), QStringLiteral("M/d/yyyy h:mm AP")},
        {QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd HH:mm")},
        {QStringLiteral("d.M.y"), QStringLiteral("d.M.yyyy")},
        {QStringLiteral("yy'yy'yy"), QStringLiteral("yyyy'yy'yyyy")}, // quoted text stays as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithFourDigitYears(c.format), c.widened) << c.format.toStdString();
}

TEST(ShownDate, TheShortFormOfEveryLocaleShowsTheWholeYear) {
    const QDateTime t(QDate(2026, 12, 16), QTime(6, 16), Qt::UTC);
    // The expected German text matches the widened dd.MM.yyyy HH:mm format from the first table
    // case.
    EXPECT_EQ(ShownDateTime(t, QLocale(QLocale::German, QLocale::Germany)), "16.12.2026 06:16");
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        // In the locale's own digits.
        const QString year = locale.toString(t, QStringLiteral("yyyy"));
        // Only the year is checked, since the other fields vary by locale; the year text comes
        // from the same locale, so native digits compare equal.
        EXPECT_TRUE(ShownDateTime(t, locale).contains(year))
            << locale.name().toStdString() << ": " << ShownDateTime(t, locale).toStdString();
    }
}

} // namespace
