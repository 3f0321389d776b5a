#pragma once

#include <QString>
#include <optional>

namespace LWTypeLibrary {

// The largest amount of money a field takes: the auction site takes no price or bid beyond
// it, and the database keeps every amount up to it to the cent.
inline constexpr double MaxMoneyAmount = 99999999.99;
// The bound as the refusals write it.
QString MaxMoneyText();

// An amount in whole cents, as it is stored and sent to the site: rounded to the four
// decimals money is kept to first, so that a half cent whose nearest double lies just below
// it (1.005) still goes up; halves away from zero. Nothing for an amount that is no finite
// number or lies far past the bound (where no cent is exact any more).
std::optional<qint64> MoneyCents(double amount);

// A number as people read it: at most `precision` significant digits (or the fewest that read
// back the same, for QLocale::FloatingPointShortest), a point as decimal separator, and never
// with an exponent: 1e20 is "100000000000000000000", 0.00001 is "0.00001".
QString PlainNumberText(double value, int precision);

// The number a text of the C library's number form begins with (an optional sign, digits
// with a point before the decimals, an exponent), read as strtod reads it in the "C" locale;
// `end`, when given, is set past what was read. The C library's own readers follow the
// locale the desktop gave the program, where "12.50" reads as 12: every number the program
// reads through the C library goes through this one instead.
double CLocaleNumber(const char* text, char** end = nullptr);

} // namespace LWTypeLibrary
