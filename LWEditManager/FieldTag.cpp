/*
 * Cuts the semicolon-separated tag of a record-editor control into parts and makes a FieldTag of
 * them. GetTag locates the first eight delimiters in one forward pass and answers the text between
 * a part's two delimiters. parse reads parts 1 to 6 through it and maps the type and kind words to
 * enums, any unknown word to Other.
 */
#include "LWEditManager/FieldTag.h"

#include "platform/Error.h"

#include <array>

namespace LWEditManager {

QString GetTag(const QString& tag, const QString& delimiter, int index) {
    const QString text = tag.trimmed();
    // A bad index or an empty delimiter answers NoValue instead of raising.
    if (delimiter.isEmpty() || index < 0 || index > 7)
        return NoValue;
    // Positions (0-based) of the first eight delimiters; -1 where there is none. A part
    // is closed only when its own and every earlier delimiter are there.
    std::array<qsizetype, 8> at{};
    qsizetype from = 0;
    for (auto& position : at) {
        position = from < 0 ? -1 : text.indexOf(delimiter, from);
        // Once one delimiter is missing, every later position is -1 too. For example,
        // "Field;Name;Alpha;" gives 5, 10 and 16, then -1 for the rest.
        from = position < 0 ? -1 : position + delimiter.size();
    }
    // The marker must open the tag itself: one written after blanks is no field tag.
    if (at[0] < 1 || text.left(at[0]) != QLatin1String("Field") || !tag.startsWith(text.left(at[0])))
        return NoValue;
    // Checked only after the tag is known to be a field tag, so a tag that is no field definition
    // answers NoValue for any part, closed or not.
    if (at[static_cast<size_t>(index)] < 0)
        throw lw::Error(
            kTagPartError,
            QStringLiteral("Invalid procedure call or argument: part %1 of the field tag is not closed.").arg(index),
            QStringLiteral("GetTag"));
    const qsizetype start = index == 0 ? 0 : at[static_cast<size_t>(index - 1)] + delimiter.size();
    const QString part = text.mid(start, at[static_cast<size_t>(index)] - start);
    // So a tag "Field;;Num;" has column NoValue and is unbound.
    return part.isEmpty() ? NoValue : part;
}

FieldType fieldTypeOf(const QString& word) {
    if (word == QLatin1String("Alpha"))
        return FieldType::Alpha;
    if (word == QLatin1String("Num"))
        return FieldType::Num;
    if (word == QLatin1String("Date"))
        return FieldType::Date;
    if (word == QLatin1String("Bool"))
        return FieldType::Bool;
    return FieldType::Other;
}

FieldKind fieldKindOf(const QString& word) {
    static const std::array<std::pair<const char*, FieldKind>, 6> kinds{{
        {"TextBox", FieldKind::TextBox},
        {"ComboBox", FieldKind::ComboBox},
        {"IndexComboBox", FieldKind::IndexComboBox},
        {"Label", FieldKind::Label},
        {"CheckBox", FieldKind::CheckBox},
        {"OptionBox", FieldKind::OptionBox},
    }};
    for (const auto& [name, kind] : kinds)
        if (word == QLatin1String(name))
            return kind;
    return FieldKind::Other;
}

FieldTag FieldTag::parse(const QString& tag) {
    FieldTag field;
    const QString sep = QStringLiteral(";");
    field.column = GetTag(tag, sep, 1);
    // Only an unbound tag stops here. A bound one must also close parts 2 to 6, seven delimiters
    // in all, or a later GetTag raises.
    if (!field.bound())
        return field;
    field.type = fieldTypeOf(GetTag(tag, sep, 2));
    field.noDup = GetTag(tag, sep, 3) == QLatin1String("NoDup");
    field.caption = GetTag(tag, sep, 4);
    field.noNull = GetTag(tag, sep, 5) == QLatin1String("NoNull");
    field.kind = fieldKindOf(GetTag(tag, sep, 6));
    return field;
}

QString FieldHelp(const QString& tag) {
    const QString help = GetTag(tag, QStringLiteral(";"), 7);
    // An empty part 7, or one reading "NoValue", shows the caption instead.
    return help == NoValue ? GetTag(tag, QStringLiteral(";"), 4) : help;
}

} // namespace LWEditManager
