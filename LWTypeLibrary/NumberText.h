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

} // namespace LWTypeLibrary
