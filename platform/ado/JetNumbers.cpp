#include "platform/ado/JetNumbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace lw::ado {

double roundHalfEven(double v, int places) {
    if (!std::isfinite(v) || places < 0)
        return v;
    // The shortest decimal that reads back as `v`: d.ddd e±x.
    char written[32];
    const std::to_chars_result out = std::to_chars(written, written + sizeof written, v, std::chars_format::scientific);
    const std::string text(written, out.ptr);
    const bool negative = text.front() == '-';
    const size_t mark = text.find('e');
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < mark; ++i)
        if (text[i] != '.')
            digits += text[i];
    const int exponent = std::stoi(text.substr(mark + 1));
    // The digits kept: those worth 10^-places or more.
    const long kept = long(exponent) + places + 1;
    if (kept >= long(digits.size()))
        return v;
    if (kept < 0)
        return 0.0; // below half of the last place kept
    const char next = digits[size_t(kept)];
    const bool beyondHalf = digits.find_first_not_of('0', size_t(kept) + 1) != std::string::npos;
    const bool lastOdd = kept > 0 && (digits[size_t(kept) - 1] - '0') % 2 == 1;
    std::string rounded = digits.substr(0, size_t(kept));
    if (next > '5' || (next == '5' && (beyondHalf || lastOdd))) {
        size_t i = rounded.size();
        while (i > 0 && rounded[i - 1] == '9')
            rounded[--i] = '0';
        if (i == 0)
            rounded.insert(rounded.begin(), '1');
        else
            ++rounded[i - 1];
    }
    if (rounded.empty())
        return 0.0;
    // kept digits * 10^-places, read back as the nearest double.
    const std::string result = (negative ? "-" : "") + rounded + "e-" + std::to_string(places);
    double r = 0;
    std::from_chars(result.data(), result.data() + result.size(), r);
    return r;
}

std::optional<double> jetVal(const QString& text) {
    QString s = text;
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\t'));
    if (s.size() >= 2 && s[0] == u'&' && QStringLiteral("HhOo").contains(s[1])) {
        const int base = s[1].toUpper() == u'H' ? 16 : 8;
        quint64 value = 0;
        for (qsizetype i = 2; i < s.size(); ++i) {
            const char16_t c = s[i].unicode();
            const char16_t lower = c | 0x20;
            const int digit = c >= u'0' && c <= u'9'           ? c - u'0'
                              : lower >= u'a' && lower <= u'f' ? lower - u'a' + 10
                                                               : -1;
            if (digit < 0 || digit >= base)
                break;
            value = value * base + quint64(digit);
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        if (value <= 0xFFFFu)
            return double(qint16(quint16(value)));
        return double(qint32(quint32(value)));
    }
    qsizetype end = 0;
    if (end < s.size() && (s[end] == QLatin1Char('-') || s[end] == QLatin1Char('+')))
        ++end;
    bool point = false;
    while (end < s.size() && (s[end].isDigit() || (!point && s[end] == QLatin1Char('.')))) {
        point = point || s[end] == QLatin1Char('.');
        ++end;
    }
    if (end < s.size() && (s[end] == QLatin1Char('e') || s[end] == QLatin1Char('E'))) {
        qsizetype j = end + 1;
        if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+')))
            ++j;
        if (j < s.size() && s[j].isDigit()) {
            while (j < s.size() && s[j].isDigit())
                ++j;
            end = j;
        }
    }
    return s.left(end).toDouble();
}

} // namespace lw::ado
