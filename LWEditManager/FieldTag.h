#pragma once

#include <QString>

namespace LWEditManager {

// The word a tag reader answers when a part cannot be had.
inline const QString NoValue = QStringLiteral("NoValue");

// Error number of a tag part without its closing delimiter (an invalid procedure call).
inline constexpr long kTagPartError = 5;

// Part `index` (0 to 7) of a field definition
//   "Field;" column ";" type ";" uniqueness ";" caption ";" presence ";" kind ";" help ";"
// or "NoValue" for a tag that is no field definition or an empty part. A part without its
// closing delimiter cannot be cut and raises lw::Error (kTagPartError).
QString GetTag(const QString& tag, const QString& delimiter, int index);

enum class FieldType { Alpha, Num, Date, Bool, Other };
enum class FieldKind { TextBox, ComboBox, IndexComboBox, Label, CheckBox, OptionBox, Other };

// The field definition a record-editor control carries: parts 1 to 6 of its tag. The help
// text (part 7) is read only when it is shown.
struct FieldTag {
    QString column = NoValue; // NoValue: the control is not bound
    FieldType type = FieldType::Other;
    bool noDup = false;
    QString caption;
    bool noNull = false;
    FieldKind kind = FieldKind::Other;

    bool bound() const { return column != NoValue; }
    // Reads parts 1 to 6; raises lw::Error when one of them is not closed.
    static FieldTag parse(const QString& tag);
};

FieldType fieldTypeOf(const QString& word);
FieldKind fieldKindOf(const QString& word);

// The status-bar help of a control with tag `tag`: the help part, else the caption; a tag
// that is no field definition shows "NoValue". Raises lw::Error when the help part is not
// closed.
QString FieldHelp(const QString& tag);

} // namespace LWEditManager
