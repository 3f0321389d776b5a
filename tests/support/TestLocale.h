#pragma once

// A test program that runs a second time under a locale with a decimal comma (lw_add_test
// DECIMAL_COMMA) must really read and write under it once QCoreApplication has set the
// desktop's locale; where that locale is not installed the C library keeps its point, and
// every test would pass whether the program's numbers follow the desktop or not.
#include <QLocale>
#include <QString>
#include <cstdio>
#include <langinfo.h>

namespace lw::test {

// False, with the reason on stderr, when the run was started for the comma and does not see it.
inline bool SeesTheLocaleItRunsUnder() {
    if (!qEnvironmentVariableIsSet("LW_TEST_DECIMAL_COMMA"))
        return true;
    const QString point = QString::fromLocal8Bit(nl_langinfo(RADIXCHAR));
    if (point == QLatin1String(","))
        return true;
    std::fprintf(stderr,
                 "This run is meant to see the decimal comma of the locale %s, but the C library writes \"%s\": "
                 "the locale is not installed (scripts/setup.sh generates it).\n",
                 qPrintable(qEnvironmentVariable("LC_ALL")), qPrintable(point));
    return false;
}

// The desktop's locale as QLocale() gives it, for one test, whether or not the system has it
// installed; the one before comes back when the test ends, also after a failed assertion.
class ScopedDefaultLocale {
public:
    explicit ScopedDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedDefaultLocale() { QLocale::setDefault(m_before); }
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

private:
    QLocale m_before;
};

} // namespace lw::test
