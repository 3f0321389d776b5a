#include "LWEditManager/ui/cEditMaster.h"

#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/RecordWords.h"
#include "LWEditManager/TextValues.h"
#include "LWEditManager/WhereSort.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/cFormEvents.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"

#include <QAbstractButton>
#include <QWidget>

namespace LWEditManager {
namespace {

lw::PromptAnswer ask(const QString& text, const QString& title, lw::PromptButtons buttons, lw::PromptIcon icon) {
    return lw::Prompter::instance().message(text, title, buttons, icon);
}

// Runs one engine step; its failure is shown under the step's name. False when it failed.
template <class Work> bool step(const QString& proc, Work&& work) {
    try {
        work();
        return true;
    } catch (const lw::Error& e) {
        cEditMaster::ShowProcedureError(proc, e.number(), e.description());
    } catch (const std::exception& e) {
        cEditMaster::ShowProcedureError(proc, 0, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace

void cEditMaster::ShowProcedureError(const QString& procName, long number, const QString& description) {
    ask(QStringLiteral("An error occured in the folowing procedure: <%1>.\n\n%2 - %3")
            .arg(procName, QString::number(number), description),
        QStringLiteral("Error"), lw::PromptButtons::Ok, lw::PromptIcon::Critical);
}

QString cEditMaster::ButtonDescription(int index) {
    static const char* const texts[] = {"Go to the FIRST record.",
                                        "Goto the PREVIOUS record.",
                                        "Create a NEW record.",
                                        "Goto the NEXT record.",
                                        "Goto the LAST record.",
                                        "SAVE the current record.",
                                        "UNDO the changes made on the current record.",
                                        "DELETE the current record.",
                                        "REQUERY the data.",
                                        "EDIT the record.",
                                        "EXIT the form."};
    return index >= 0 && index <= Exit ? QString::fromLatin1(texts[index]) : QString();
}

void cEditMaster::bindControls() {
    m_bindings.clear();
    for (QWidget* control : m_form->findChildren<QWidget*>()) {
        try {
            if (auto binding = MakeBinding(control))
                m_bindings.push_back(std::move(binding));
        } catch (const lw::Error& e) {
            ShowProcedureError(QStringLiteral("GetTag"), e.number(), e.description());
        }
    }
}

void cEditMaster::loadColumnDefaults(const QString& tables) {
    m_defaults.clear();
    auto connection = mMain::Connection();
    if (!connection)
        return;
    lw::ado::Catalog catalog(*connection);
    for (const QString& table : tables.split(QLatin1Char(','))) {
        try {
            for (const auto& column : catalog.table(table).columns) {
                const QString key = column.name.toLower();
                if (!m_defaults.contains(key) && !column.defaultValue.isEmpty())
                    m_defaults.insert(key, QString(column.defaultValue).remove(QLatin1Char('"')));
            }
        } catch (const lw::Error&) {
        }
    }
}

std::optional<QString> cEditMaster::columnDefault(const QString& column) const {
    const auto it = m_defaults.find(column.toLower());
    if (it == m_defaults.end())
        return std::nullopt;
    return *it;
}

void cEditMaster::Load(const EditorSpec& spec, RecordSelection selection, QWidget* FrmIn,
                       std::shared_ptr<cFormEvents> events, int row, bool showAddMessage) {
    m_spec = spec;
    m_form = FrmIn;
    m_events = std::move(events);
    m_editing = m_adding = false;
    bindControls();
    loadColumnDefaults(spec.tables);
    bool refused = false;
    const bool byKeys = selection.keys.has_value();
    m_openRefused = false;
    const bool opened = step(QStringLiteral("Load"), [&] {
        auto connection = mMain::RequireConnection();
        try {
            if (selection.keys)
                m_records.OpenKeys(connection, spec.baseSql, spec.keyColumns, std::move(*selection.keys));
            else
                m_records.Open(connection, spec.baseSql, selection.whereSort, spec.keyColumns);
        } catch (const lw::Error& e) {
            // A selection the database cannot run opens no record rather than others.
            refused = true;
            m_records.OpenKeys(connection, spec.baseSql, spec.keyColumns, {});
            ask(QStringLiteral("The selection used to open the records is not supported in the editor, so no record "
                               "is shown.\n\n%1")
                    .arg(e.description()),
                QStringLiteral("Records are mixed up"), lw::PromptButtons::Ok, lw::PromptIcon::Information);
        }
    });
    if (!opened)
        return;
    bool adding = false;
    if (m_records.Count() == 0 && spec.addRequest && !refused) {
        adding = !showAddMessage ||
                 ask(QStringLiteral("There are currently no records matching the criteria specified.  Would you like "
                                    "to add a new record?"),
                     QStringLiteral("Add New Record"), lw::PromptButtons::YesNo,
                     lw::PromptIcon::Question) == lw::PromptAnswer::Yes;
        if (adding) {
            navNewRecord();
            step(QStringLiteral("Load"), [&] { presetFromWhere(selection.whereSort); });
            m_shownTexts.clear(); // the presets are what the opening asked for, not the user's
            for (const auto& b : m_bindings)
                m_shownTexts << b->Text();
        }
    } else if (m_records.Count() > 0 && row > 0) {
        m_records.Move(row);
    }
    if (byKeys && !refused && m_records.HasCurrent())
        step(QStringLiteral("Load"), [&] { refuseMissingRecord(); });
    if (!adding)
        display(checkNavControls(), true);
    if (m_events)
        m_events->Activated();
}

void cEditMaster::presetFromWhere(const QString& whereSort) {
    for (const auto& condition : WherePresets(whereSort))
        for (const auto& b : m_bindings)
            if (b->tag().column == condition.column) {
                try {
                    b->Preset(condition.value);
                } catch (const lw::Error&) {
                }
                break;
            }
}

void cEditMaster::setButton(int index, bool enabled) {
    if (!m_form)
        return;
    if (auto* button = m_form->findChild<QAbstractButton*>(QStringLiteral("cmdNav_%1").arg(index)))
        button->setEnabled(enabled);
}

bool cEditMaster::checkNavControls() {
    const bool current = m_records.HasCurrent();
    const bool browse = !m_editing && !m_adding;
    const bool moves = current && browse;
    for (int i : {First, Previous, Next, Last})
        setButton(i, moves);
    setButton(New, browse);
    setButton(Save, !browse);
    setButton(Undo, !browse);
    setButton(Delete, moves);
    setButton(Edit, moves);
    if (moves) {
        if (m_records.IsLast()) {
            setButton(Next, false);
            setButton(Last, false);
        }
        if (m_records.IsFirst()) {
            setButton(First, false);
            setButton(Previous, false);
        }
    }
    return current && !m_adding;
}

// The records chosen by their keys open on the one a data view's row shows: where the editor
// cannot read it, it shows no other record in its place, and says "deleted" only where it was.
void cEditMaster::refuseMissingRecord() {
    if (m_records.Current())
        return;
    const QVariantList key = m_records.CurrentKey();
    const bool inTable = m_records.CurrentKeyInTable();
    const std::optional<EditorKind> kind = KindOfForm(m_form ? m_form->objectName() : QString());
    QString text;
    if (kind)
        text = inTable ? RecordWords::NotInList(*kind, key) : RecordWords::KeyGone(*kind, key);
    else
        text = inTable ? QStringLiteral("The record the selected row shows is not one of the records this editor "
                                        "edits, so none is opened.")
                       : QStringLiteral("The record the selected row shows no longer exists: it was deleted after "
                                        "the view read it.");
    m_openRefused = true;
    m_records.OpenKeys(mMain::RequireConnection(), m_spec.baseSql, m_spec.keyColumns, {});
    ask(text, QStringLiteral("Record Not Found"), lw::PromptButtons::Ok, lw::PromptIcon::Information);
}

bool cEditMaster::readShown() {
    m_shown = m_records.Current();
    if (m_shown)
        return true;
    // Another part of the program or another program deleted the record since the list was
    // read: it is said once, and a real record (or none) is shown instead of its defaults.
    ask(QStringLiteral("The record no longer exists: it was deleted after this editor read its list of records."),
        QStringLiteral("Record Not Found"), lw::PromptButtons::Ok, lw::PromptIcon::Information);
    m_editing = false;
    while (m_records.HasCurrent() && !m_shown) {
        m_records.Forget();
        m_shown = m_records.Current();
    }
    checkNavControls();
    return m_shown.has_value();
}

void cEditMaster::display(bool hasRecord, bool locked) {
    step(QStringLiteral("DisplayCurrentRecord"), [&] {
        m_shown.reset();
        if (hasRecord) {
            const bool editing = m_editing;
            hasRecord = readShown();
            if (editing && !m_editing)
                locked = true; // the record being edited is gone: back to browsing
        }
        for (const auto& b : m_bindings) {
            if (m_shown) {
                const int at = m_records.ColumnIndex(b->tag().column);
                if (at < 0)
                    throw lw::Error(3265, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                         "requested name or ordinal (%1).")
                                              .arg(b->tag().column));
                b->ShowValue(m_shown->values.value(at));
            } else {
                b->ShowDefault(columnDefault(b->tag().column));
            }
            b->SetLocked(locked);
        }
    });
    // What the editor adds to a display (a proposed entry) belongs to it, not to the user.
    if (onDisplayed)
        onDisplayed();
    m_shownTexts.clear();
    for (const auto& b : m_bindings)
        m_shownTexts << b->Text();
}

bool cEditMaster::HasUnsavedChanges() const {
    for (size_t i = 0; i < m_bindings.size(); ++i)
        if (m_bindings[i]->Text() != m_shownTexts.value(static_cast<qsizetype>(i)))
            return true;
    return false;
}

QString cEditMaster::UnsavedChangesDescription() const {
    QString record = QStringLiteral("a new record");
    if (!m_adding) {
        QStringList key;
        for (const QString& column : m_spec.keyColumns) {
            const int at = m_records.ColumnIndex(column);
            const QVariant value = m_shown && at >= 0 ? m_shown->values.value(at) : QVariant();
            key << QStringLiteral("%1 '%2'").arg(column, value.isNull() ? QStringLiteral("Null") : value.toString());
        }
        record = QStringLiteral("the record ") + key.join(QStringLiteral(", "));
    }
    QStringList fields;
    for (size_t i = 0; i < m_bindings.size(); ++i)
        if (m_bindings[i]->Text() != m_shownTexts.value(static_cast<qsizetype>(i))) {
            const FieldTag& tag = m_bindings[i]->tag();
            fields << (tag.caption.isEmpty() ? tag.column : tag.caption);
        }
    return QStringLiteral("%1 (changed: %2)").arg(record, fields.join(QStringLiteral(", ")));
}

void cEditMaster::navNewRecord() {
    m_adding = true;
    checkNavControls();
    display(false, false);
}

void cEditMaster::navEditRecord() {
    m_editing = true;
    display(checkNavControls(), false);
}

void cEditMaster::navMove(const std::function<void()>& move, const QString& proc) {
    step(proc, [&] {
        move();
        display(checkNavControls(), true);
    });
}

void cEditMaster::navRequery() {
    step(QStringLiteral("NavRequery"), [&] {
        m_records.Requery();
        display(checkNavControls(), true);
    });
}

void cEditMaster::Navigate(int index) {
    step(QStringLiteral("cmdNav_Click"), [&] {
        switch (index) {
        case First:
            navMove([this] { m_records.MoveFirst(); }, QStringLiteral("NavMoveFirstRecord"));
            break;
        case Previous:
            navMove([this] { m_records.MovePrevious(); }, QStringLiteral("NavMovePreviousRecord"));
            break;
        case New:
            step(QStringLiteral("NavNewRecord"), [this] { navNewRecord(); });
            break;
        case Next:
            navMove([this] { m_records.MoveNext(); }, QStringLiteral("NavMoveNextRecord"));
            break;
        case Last:
            navMove([this] { m_records.MoveLast(); }, QStringLiteral("NavMoveLastRecord"));
            break;
        case Save:
            ValidateAndSave();
            break;
        case Undo:
            step(QStringLiteral("NavUndoChange"), [this] { navUndoChange(); });
            break;
        case Delete:
            step(QStringLiteral("NavDeleteRecord"), [this] { navDeleteRecord(); });
            break;
        case Requery:
            navRequery();
            break;
        case Edit:
            navEditRecord();
            break;
        case Exit:
            if (m_form)
                m_form->close();
            break;
        default:
            break;
        }
    });
}

QString cEditMaster::FieldDisplay(QWidget* control) {
    const QString tag = TagOf(control);
    try {
        return FieldHelp(tag);
    } catch (const lw::Error& e) {
        ShowProcedureError(QStringLiteral("GetTag"), e.number(), e.description());
        return GetTag(tag, QStringLiteral(";"), 4);
    }
}

bool cEditMaster::Unload() {
    if (m_closed)
        return true;
    m_records.Close();
    m_closed = true;
    if (m_events)
        m_events->DeActivated();
    return true;
}

} // namespace LWEditManager
