#include "LWTypeLibrary/NumberText.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace LWTypeLibrary {

QString MaxMoneyText() { return PlainNumberText(MaxMoneyAmount, 15); }

std::optional<qint64> MoneyCents(double amount) {
    // Far enough past the bound for every refusal, and still exact in ten-thousandths.
    if (!std::isfinite(amount) || std::fabs(amount) > 1e11)
        return std::nullopt;
    const qint64 tenThousandths = std::llround(amount * 10000.0);
    return tenThousandths >= 0 ? (tenThousandths + 50) / 100 : -((50 - tenThousandths) / 100);
}

QString PlainNumberText(double value, int precision) {
    const QString text = QString::number(value, 'g', precision);
    if (!std::isfinite(value) || !text.contains(QLatin1Char('e')))
        return text;
    // The digits the precision kept, written out in full.
    return QString::number(text.toDouble(), 'f', QLocale::FloatingPointShortest);
}

double CLocaleNumber(const char* text, char** end) {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return strtod_l(text, end, c);
}

} // namespace LWTypeLibrary
