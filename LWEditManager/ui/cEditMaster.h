#pragma once

#include "LWEditManager/RecordStore.h"
#include "LWEditManager/ValueRules.h"
#include "LWEditManager/ui/Bindings.h"
#include "LWEditManager/ui/IEditor.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace LWEditManager {

class cFormEvents;

// What one editor is: its base query, the tables its new records take their defaults from,
// the key its records are found by, and what it does when nothing matches. The editor of a
// record kind takes its base query and key from the kind (EditorKinds).
struct EditorSpec {
    QString baseSql{};
    QString tables{};         // "Auctions,SellerAuctions": column defaults, first table first
    QStringList keyColumns{}; // the primary key values a record is kept by
    // A column of a later table that takes an earlier column's value in a new record.
    QHash<QString, QString> links{};
    bool addRequest = true;
};

// The record editor engine: opens an editor's records, shows the current one in every
// control that carries a field definition, moves, edits, adds, validates, saves and
// deletes. Everything it asks or tells goes through the prompt seam.
class cEditMaster {
public:
    // Codes of the navigation buttons "cmdNav_<code>".
    enum Nav { First, Previous, New, Next, Last, Save, Undo, Delete, Requery, Edit, Exit };

    cEditMaster() = default;
    cEditMaster(const cEditMaster&) = delete;
    cEditMaster& operator=(const cEditMaster&) = delete;

    void Load(const EditorSpec& spec, RecordSelection selection, QWidget* FrmIn, std::shared_ptr<cFormEvents> events,
              int row, bool showAddMessage);
    void Navigate(int index);
    static QString ButtonDescription(int index);
    // The status-bar help of a control.
    QString FieldDisplay(QWidget* control);
    // The window is closing: false when the user keeps it open.
    bool Unload();

    // The last Load opened no record: the one it was to open first cannot be read (it is not
    // among the editor's records, or was deleted).
    bool OpenRefused() const { return m_openRefused; }
    bool Editing() const { return m_editing; }
    bool Adding() const { return m_adding; }
    // Whether a control differs from what the last display put in it.
    bool HasUnsavedChanges() const;
    // Which record holds the unsaved changes and which fields they are in, for the log (the
    // record by its key, "a new record" while adding; the fields by caption, never the values
    // typed, which may be a password).
    QString UnsavedChangesDescription() const;
    // Validates and saves; false when nothing was saved (the state and values stay).
    bool ValidateAndSave();
    // The validation text, or "Valid".
    QString RecValidateTag();

    RecordStore& Records() { return m_records; }
    // Called after every display and after every save (true: a new record was added).
    std::function<void()> onDisplayed;
    std::function<void(bool added)> onSaved;
    // Further reasons of the editor's own, checked after the field definitions'.
    std::function<QStringList()> extraValidation;
    // The least the editor takes in a number column beyond the column's own range; judged
    // like the column's rules, on the value as it will be stored.
    std::function<std::optional<Lowest>(const QString& column)> lowestOf;

    static void ShowProcedureError(const QString& procName, long number, const QString& description);

private:
    // Whether the field's value is judged by the column's and the editor's rules: every
    // value of a new record, only a changed one of a stored record.
    bool judged(const FieldBinding& binding) const;
    void bindControls();
    void loadColumnDefaults(const QString& tables);
    std::optional<QString> columnDefault(const QString& column) const;
    bool checkNavControls();
    void display(bool hasRecord, bool locked);
    // Reads the current record into m_shown; false when no record is left to show.
    bool readShown();
    void refuseMissingRecord();
    void setButton(int index, bool enabled);
    void presetFromWhere(const QString& whereSort);
    void navNewRecord();
    void navEditRecord();
    void navMove(const std::function<void()>& move, const QString& proc);
    void navRequery();
    bool navSaveRecord();
    void navUndoChange();
    void navDeleteRecord();

    EditorSpec m_spec;
    RecordStore m_records;
    std::optional<RecordStore::Record> m_shown;
    QPointer<QWidget> m_form;
    std::vector<std::unique_ptr<FieldBinding>> m_bindings;
    QStringList m_shownTexts;
    QHash<QString, QString> m_defaults; // lower-case column name
    std::shared_ptr<cFormEvents> m_events;
    bool m_editing = false;
    bool m_openRefused = false;
    bool m_adding = false;
    bool m_closed = false;
};

} // namespace LWEditManager
