#pragma once

#include "LWEditManager/FieldTag.h"
#include "LWTypeLibrary/TypedNumber.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace LWEditManager {

// The least a number field of one editor takes beyond its column's own range: more than
// `value`, or at least `value` when `inclusive`.
struct Lowest {
    double value = 0;
    bool inclusive = false;
};

// The least a snipe's column takes (Sni_MaximumBid, Sni_SnipeTime, Sni_Quantity): a bid of
// nothing, for nothing, or after the end is no snipe. The snipe editor judges its fields by it,
// and the settings page its Default Snipe Time.
std::optional<Lowest> SnipeLowest(const QString& column);

// Why the typed text of a field cannot be stored as it stands, judged as the column will
// keep it: a whole-number column takes no fraction (nothing is rounded unseen), money is
// judged in the whole cents it is stored and sent with, a number stays inside its column's
// range and the money bound, a text inside its column's size counted in characters.
// `columnType` and `columnSize` are the column's lw::ado::DataTypeEnum and size; `lowest`
// the editor's own limit. Each reason is a full line that names the field by `caption`;
// none when the value may be stored. A text that is empty, or no number in a number field,
// is left to the presence and number tests.
QStringList ValueRefusals(const QString& caption, FieldType type, int columnType, long columnSize, const QString& text,
                          const std::optional<Lowest>& lowest = std::nullopt);

// Why a typed text is no number a number field takes, as the editors say it: both amounts
// where it reads as two ("1.000" where the decimal is a comma), else that it must be numeric.
QString NotNumericRefusal(const QString& caption, const LWTypeLibrary::TypedNumber& number,
                          const QLocale& desktop = QLocale());

// A number a user typed into a field kept in a column of whole numbers (`columnType`), read
// and judged as the editors judge a field of theirs: the whole number, or the one line that
// refuses it in their words (empty, no number or two, a fraction, outside the column's range
// or below `lowest`). Nothing is rounded: what the field shows is what is used.
struct TypedWhole {
    std::optional<qint64> value;
    QString refusal; // empty when taken
};
TypedWhole ReadTypedWhole(const QString& caption, int columnType, const QString& text,
                          const std::optional<Lowest>& lowest, const QLocale& desktop = QLocale());

} // namespace LWEditManager
