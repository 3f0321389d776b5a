// Saving, validation, undo and deletion of the record editor engine.
#include "LWEditManager/TextValues.h"
#include "LWEditManager/mMain.h"
#include "LWTypeLibrary/TypedNumber.h"
#include "LWEditManager/ui/cEditMaster.h"
#include "platform/Error.h"
#include "platform/Prompter.h"

namespace LWEditManager {
namespace {

void errorBox(long number, const QString& text) {
    lw::Prompter::instance().message(text, QStringLiteral("Error Number %1").arg(number), lw::PromptButtons::Ok,
                                     lw::PromptIcon::Warning);
}

} // namespace

bool cEditMaster::judged(const FieldBinding& binding) const {
    if (m_adding)
        return true;
    const int at = m_records.ColumnIndex(binding.tag().column);
    return m_editing && m_shown && at >= 0 && binding.EditValue(m_shown->values.value(at)).has_value();
}

QString cEditMaster::RecValidateTag() {
    QStringList reasons;
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        const auto& b = m_bindings[i];
        const FieldTag& f = b->tag();
        const auto the = [&](const char* rest) { return QStringLiteral("The ") + f.caption + QLatin1String(rest); };
        if (f.noDup && m_adding) {
            if (const auto criterion = b->Criterion(); criterion && m_records.Contains(f.column, *criterion, false))
                reasons << the(" already exists.");
        } else if (f.noDup && m_editing && m_shown) {
            const int at = m_records.ColumnIndex(f.column);
            const QVariant stored = at < 0 ? QVariant() : m_shown->values.value(at);
            if (b->EditValue(stored)) {
                const auto criterion = b->Criterion();
                if (criterion && m_records.Contains(f.column, *criterion, true))
                    reasons << QStringLiteral("You tried to rename the ") + f.caption +
                                   QStringLiteral(" but this name already exists.");
            }
        }
        // A relationship without cascading forbids changing a value other records refer to;
        // saying so here spares the user the database's refusal.
        if (m_editing && m_shown) {
            const int at = m_records.ColumnIndex(f.column);
            if (at >= 0 && b->EditValue(m_shown->values.value(at))) {
                const QStringList users = m_records.ReferencedBy(f.column);
                if (!users.isEmpty())
                    reasons << QStringLiteral("You tried to rename the %1 but records of %2 refer to it.")
                                   .arg(f.caption, users.join(QStringLiteral(", ")));
            }
        }
        if (f.noNull && f.kind != FieldKind::Label && f.kind != FieldKind::CheckBox && f.kind != FieldKind::OptionBox &&
            b->IsEmpty())
            reasons << the(" cannot be empty.");
        if (b->TypedText() && !b->Text().trimmed().isEmpty()) {
            bool refused = false;
            if (f.type == FieldType::Num) {
                // Never taken as another amount than the user meant ("1.000" is a thousand or
                // one on a desktop with a decimal comma). What the editor showed is its own
                // point form: a stored 1.234 stays when another field is saved.
                const LWTypeLibrary::TypedNumber number = LWTypeLibrary::ReadTypedNumber(b->Text());
                const bool asShown =
                    b->Text() == m_shownTexts.value(static_cast<qsizetype>(i)) && ParseNumber(b->Text());
                refused = !number.amount && !asShown;
                if (refused)
                    reasons << NotNumericRefusal(f.caption, number);
            }
            if (f.type == FieldType::Date && !ParseDate(b->Text()))
                reasons << the(" must be a proper date.");
            // What the user typed is judged as the column will keep it. A value stored
            // before (by the program, from the site, under an older rule) is kept as it is
            // when another field is saved.
            const int at = m_records.ColumnIndex(f.column);
            if (at >= 0 && judged(*b) && !refused) {
                const RecordStore::Column& column = m_records.Columns()[at];
                reasons += ValueRefusals(f.caption, f.type, column.type, column.size, b->Text(),
                                         lowestOf ? lowestOf(f.column) : std::nullopt);
            }
        }
    }
    if (extraValidation)
        reasons += extraValidation();
    if (reasons.isEmpty())
        return QStringLiteral("Valid");
    return QStringLiteral("The record could not be saved because of the folowing:\n\n") +
           reasons.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool cEditMaster::ValidateAndSave() {
    QString verdict;
    try {
        verdict = RecValidateTag();
    } catch (const lw::Error& e) {
        ShowProcedureError(QStringLiteral("RecValidateTag"), e.number(), e.description());
        return false;
    }
    if (verdict != QLatin1String("Valid")) {
        lw::Prompter::instance().message(verdict, QStringLiteral("Validation error"), lw::PromptButtons::Ok,
                                         lw::PromptIcon::Warning);
        return false;
    }
    return navSaveRecord();
}

bool cEditMaster::navSaveRecord() {
    QString stepText;
    const bool added = m_adding;
    try {
        if (m_editing) {
            stepText = QStringLiteral("Getting Edit Changes.");
            if (!m_shown)
                throw lw::Error(kRecordChanged,
                                QStringLiteral("Row cannot be located for updating. Some values may have been changed "
                                               "since it was last read."));
            QHash<QString, QVariant> changes;
            for (const auto& b : m_bindings) {
                stepText = QStringLiteral("Updating ") + b->tag().caption + QLatin1Char('.');
                const int at = m_records.ColumnIndex(b->tag().column);
                if (at < 0 || changes.contains(m_records.Columns()[at].name))
                    continue;
                if (const auto value = b->EditValue(m_shown->values.value(at)))
                    changes.insert(m_records.Columns()[at].name, *value);
            }
            stepText = QStringLiteral("Saving Changes to Database.");
            if (!changes.isEmpty())
                m_records.Update(*m_shown, changes);
            mMain::PlaySound(QStringLiteral("update.wav"));
            m_editing = false;
        }
        stepText = QStringLiteral("Getting New Record Values.");
        if (m_adding) {
            QHash<QString, QVariant> values;
            for (const auto& b : m_bindings) {
                stepText = QStringLiteral("Updating ") + b->tag().caption + QLatin1Char('.');
                const int at = m_records.ColumnIndex(b->tag().column);
                if (at < 0 || values.contains(m_records.Columns()[at].name))
                    continue;
                if (const auto value = b->NewValue())
                    values.insert(m_records.Columns()[at].name, *value);
            }
            stepText = QStringLiteral("Adding Record to Database.");
            m_records.Insert(values, m_spec.links);
            mMain::PlaySound(QStringLiteral("update.wav"));
            m_adding = false;
        }
    } catch (const lw::Error& e) {
        errorBox(e.number(),
                 QStringLiteral("The following error occured while %1\n\n%2").arg(stepText, e.description()));
        return false;
    }
    display(checkNavControls(), true);
    if (onSaved)
        onSaved(added);
    return true;
}

void cEditMaster::navUndoChange() {
    m_editing = m_adding = false;
    display(checkNavControls(), true);
}

void cEditMaster::navDeleteRecord() {
    const bool wasFirst = m_records.IsFirst();
    const bool wasLast = m_records.IsLast();
    try {
        m_records.Delete();
    } catch (const lw::Error& e) {
        errorBox(e.number(), QStringLiteral("The following error occured while attempting to delete the record:\n\n%1")
                                 .arg(e.description()));
        return;
    }
    if (!wasFirst || wasLast)
        m_records.MovePrevious();
    display(checkNavControls(), true);
}

} // namespace LWEditManager
