#include "LWTypeLibrary/NumberText.h"

#include <QLocale>
#include <cmath>

namespace LWTypeLibrary {

QString MaxMoneyText() { return PlainNumberText(MaxMoneyAmount, 15); }

QString PlainNumberText(double value, int precision) {
    const QString text = QString::number(value, 'g', precision);
    if (!std::isfinite(value) || !text.contains(QLatin1Char('e')))
        return text;
    // The digits the precision kept, written out in full.
    return QString::number(text.toDouble(), 'f', QLocale::FloatingPointShortest);
}

} // namespace LWTypeLibrary
