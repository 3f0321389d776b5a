#pragma once

#include "LWEditManager/FieldTag.h"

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

} // namespace LWEditManager
