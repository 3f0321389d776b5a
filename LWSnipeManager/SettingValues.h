#pragma once

#include <QString>
#include <optional>

// Reading the shell's text settings as Booleans, numbers, colours and fractions. A stored
// text that does not convert never ends the caller's work: the setting's default is used.
namespace LWSnipeManager {

// "True" or "False" in any letter case, or a number (0 is False, any other True).
std::optional<bool> BooleanFromText(const QString& text);
// The whole text as a number: decimal with a point ("8", "10.5", "-3") or hexadecimal after
// "&H" (up to eight digits; "&HFFFFFFFF" is -1, as a 32-bit value).
std::optional<double> NumberFromText(const QString& text);
// The number the text starts with, after blanks ("0.74", "0.3abc"); none when it starts
// with something else.
std::optional<double> LeadingNumber(const QString& text);
// Rounds to the nearest whole number, halves to the even neighbour (10.5 -> 10, 11.5 -> 12).
long long RoundHalfEven(double value);

// A setting read with LWGetSetting(section, key, defaultText) and converted; the default
// text's value when the stored text does not convert.
bool BooleanSetting(const QString& section, const QString& key, const QString& defaultText);
double NumberSetting(const QString& section, const QString& key, const QString& defaultText);

// A splitter fraction: the number at the start of the stored text; `defaultValue` when the
// setting is missing or does not start with a number.
double FractionSetting(const QString& section, const QString& key, double defaultValue);
// Stores a fraction as single-precision decimal text with a point, whatever the locale ("0.74").
void SetFractionSetting(const QString& section, const QString& key, float value);
QString FractionText(float value);

} // namespace LWSnipeManager
