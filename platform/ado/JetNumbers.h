#pragma once

// How Jet reads and rounds numbers, for the functions SQL calls (JetFunctions.h).

#include <QString>

#include <optional>

namespace lw::ado {

// `v` rounded to `places` decimals (0 or more), a half to the even digit, as Jet's Round,
// CInt, CLng and CCur round. A half is judged on the decimal `v` is written as (its shortest
// form), not on the binary fraction nearest to it: Jet holds a Currency value such as 2.675
// exactly, and a user reads a literal as written, so both give 2.68; 0.125 gives 0.12.
double roundHalfEven(double v, int places = 0);

// The number Jet's Val reads at the start of `text` once its blanks and tabs are taken out: a
// decimal number ("12 kg" 12, "x" 0), or a whole number after &H (hexadecimal) or &O (octal),
// which is 16 bits wide when it fits there and else 32, as Jet's Integer and Long ("&HFFFF"
// -1, "&H10000" 65536). Empty for an &H or &O form past 32 bits (Jet's overflow).
std::optional<double> jetVal(const QString& text);

} // namespace lw::ado
