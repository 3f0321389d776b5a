#pragma once

#include <QString>

namespace LWTypeLibrary {

// The largest amount of money a field takes: the auction site takes no price or bid beyond
// it, and the database keeps every amount up to it to the cent.
inline constexpr double MaxMoneyAmount = 99999999.99;
// The bound as the refusals write it.
QString MaxMoneyText();

// A number as people read it: at most `precision` significant digits (or the fewest that read
// back the same, for QLocale::FloatingPointShortest), a point as decimal separator, and never
// with an exponent: 1e20 is "100000000000000000000", 0.00001 is "0.00001".
QString PlainNumberText(double value, int precision);

} // namespace LWTypeLibrary
