/*
 * Converts stored setting text to Booleans, numbers and fractions. BooleanFromText falls back to
 * NumberFromText, and the setting readers convert the stored text first and the default text
 * second. Fractions are read with LeadingNumber and written with FractionText.
 */
#include "LWSnipeManager/SettingValues.h"

#include "LWTypeLibrary/cLWGetSetting.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace LWSnipeManager {

std::optional<bool> BooleanFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // "0" is false, while "-1" and "2.5" are true; trimming already made " TRUE " true.
    if (const auto n = NumberFromText(t))
        return *n != 0;
    return std::nullopt;
}

std::optional<double> NumberFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(2);
        // At most eight digits, so the value fits 32 bits.
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        bool ok = false;
        const quint32 bits = digits.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // The bits are read as signed: "&HFFFFFFFF" is -1, "&H00FFFFFF" is 16777215.
        return static_cast<double>(static_cast<qint32>(bits));
    }
    // The C locale: settings are written with a decimal point whatever the user's locale.
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> LeadingNumber(const QString& text) {
    // Optional sign, then digits with an optional point or a point then digits, then an optional
    // exponent: "  .5x" gives 0.5, "1e" gives 1.
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(m.captured(1), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// nearbyint follows the current rounding mode, which by default rounds to nearest with ties to
// even.
long long RoundHalfEven(double value) { return static_cast<long long>(std::nearbyint(value)); }

bool BooleanSetting(const QString& section, const QString& key, const QString& defaultText) {
    if (const auto b = BooleanFromText(LWTypeLibrary::LWGetSetting(section, key, defaultText)))
        return *b;
    // Stored "maybe" with default "True" gives true; when neither converts, the result is false.
    return BooleanFromText(defaultText).value_or(false);
}

double NumberSetting(const QString& section, const QString& key, const QString& defaultText) {
    if (const auto n = NumberFromText(LWTypeLibrary::LWGetSetting(section, key, defaultText)))
        return *n;
    return NumberFromText(defaultText).value_or(0);
}

double FractionSetting(const QString& section, const QString& key, double defaultValue) {
    // Read with an empty default, so a missing setting has no leading number and gives
    // defaultValue.
    const QString stored = LWTypeLibrary::LWGetSetting(section, key, QString());
    return LeadingNumber(stored).value_or(defaultValue);
}

// Seven significant digits with QString::number, which always writes a point: 0.74f gives "0.74".
QString FractionText(float value) { return QString::number(static_cast<double>(value), 'g', 7); }

void SetFractionSetting(const QString& section, const QString& key, float value) {
    LWTypeLibrary::LWSetSetting(section, key, FractionText(value));
}

} // namespace LWSnipeManager
