#include "LWEditManager/ValueRules.h"

#include "LWEditManager/TextValues.h"
#include "LWTypeLibrary/NumberText.h"
#include "platform/ado/TypeMap.h"

#include <QTextBoundaryFinder>
#include <cmath>

namespace LWEditManager {
namespace {

// What a reader takes for one character: a letter with its marks, a whole emoji.
qsizetype seenCharacters(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString numberText(double value) { return LWTypeLibrary::PlainNumberText(value, 15); }

} // namespace

QStringList ValueRefusals(const QString& caption, FieldType type, int columnType, long columnSize, const QString& text,
                          const std::optional<Lowest>& lowest) {
    // Saving writes the text without the blanks at its ends.
    const QString t = text.trimmed();
    const auto kind = lw::ado::DataTypeEnum(columnType);
    const auto the = [&](const QString& rest) { return QStringLiteral("The ") + caption + rest; };
    if (t.isEmpty())
        return {};
    if (lw::ado::isTextType(kind)) {
        const qsizetype length = lw::ado::characterCount(t);
        if (kind == lw::ado::adLongVarWChar || columnSize <= 0 || length <= columnSize)
            return {};
        // The database counts what the user may see as one character as several.
        const QString why = seenCharacters(t) < length
                                ? QStringLiteral(" (some accented letters and emoji count as more than one)")
                                : QString();
        return {the(QStringLiteral(" must not be longer than %1 characters; it has %2%3."))
                    .arg(columnSize)
                    .arg(length)
                    .arg(why)};
    }
    const std::optional<double> number = type == FieldType::Num ? StoredNumber(t) : std::nullopt;
    if (!number)
        return {};
    const double value = *number;
    const auto belowLowest = [&](double stored) -> QStringList {
        if (!lowest || (lowest->inclusive ? stored >= lowest->value : stored > lowest->value))
            return {};
        return {
            the(lowest->inclusive ? QStringLiteral(" must be at least %1.") : QStringLiteral(" must be more than %1."))
                .arg(numberText(lowest->value))};
    };
    const QString pastBound = the(QStringLiteral(" must not be more than %1.").arg(LWTypeLibrary::MaxMoneyText()));

    if (lw::ado::isIntegerType(kind)) {
        // Rounded, a fraction would be stored as another number than the one the rules judged.
        if (value != std::trunc(value))
            return {the(QStringLiteral(" must be a whole number."))};
        const lw::ado::WholeRange range = lw::ado::wholeRange(kind);
        if (value > range.highest)
            return {the(QStringLiteral(" must not be more than %1.").arg(numberText(range.highest)))};
        if (value < range.lowest)
            return {the(QStringLiteral(" must not be less than %1.").arg(numberText(range.lowest)))};
        return belowLowest(value);
    }
    if (kind == lw::ado::adCurrency) {
        // Judged in the whole cents it is stored with and the site is sent.
        const std::optional<qint64> cents = LWTypeLibrary::MoneyCents(value);
        if (!cents || std::fabs(double(*cents) / 100) > LWTypeLibrary::MaxMoneyAmount)
            return {pastBound};
        if (QStringList below = belowLowest(double(*cents) / 100); !below.isEmpty())
            return below;
        if (value != double(*cents) / 100)
            return {the(QStringLiteral(" must have at most 2 decimals."))};
        return {};
    }
    if (kind == lw::ado::adSingle || kind == lw::ado::adDouble) {
        // Beyond the bound an amount would be kept inexactly, shown with an exponent and
        // sent to the site as such.
        if (std::fabs(value) > LWTypeLibrary::MaxMoneyAmount)
            return {pastBound};
        return belowLowest(value);
    }
    return belowLowest(value);
}

std::optional<Lowest> SnipeLowest(const QString& column) {
    if (column == QLatin1String("Sni_MaximumBid") || column == QLatin1String("Sni_SnipeTime"))
        return Lowest{0, false};
    if (column == QLatin1String("Sni_Quantity"))
        return Lowest{1, true};
    return std::nullopt;
}

QString NotNumericRefusal(const QString& caption, const LWTypeLibrary::TypedNumber& number, const QLocale& desktop) {
    return LWTypeLibrary::TypedNumberRefusal(number, QStringLiteral("The ") + caption,
                                             QStringLiteral("The %1 must be numeric.").arg(caption), desktop);
}

TypedWhole ReadTypedWhole(const QString& caption, int columnType, const QString& text,
                          const std::optional<Lowest>& lowest, const QLocale& desktop) {
    const LWTypeLibrary::TypedNumber number = LWTypeLibrary::ReadTypedNumber(text, desktop);
    if (number.text.isEmpty())
        return {std::nullopt, QStringLiteral("The %1 cannot be empty.").arg(caption)};
    if (!number.amount)
        return {std::nullopt, NotNumericRefusal(caption, number, desktop)};
    // Judged in the program's point form, which reads the same on every desktop.
    const QStringList refusals =
        ValueRefusals(caption, FieldType::Num, columnType, 0, LWTypeLibrary::PointText(number), lowest);
    if (!refusals.isEmpty())
        return {std::nullopt, refusals.first()};
    return {static_cast<qint64>(*number.amount), {}};
}

} // namespace LWEditManager
