#pragma once

#include "LWEditManager/ui/IEditor.h"
#include "LWEditManager/ui/cEditMaster.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace LWEditManager {

// The window every record editor is: the editor's own controls above the navigation buttons
// "cmdNav_0" to "cmdNav_7" and "cmdNav_9", and a status line that shows the help of the
// control or button under the pointer. An editor is a description (EditorSpec) plus the
// controls it puts into Fields(), each with its field definition (SetTag), and small hooks.
class EditorForm : public QWidget, public IEditor {
    Q_OBJECT
public:
    EditorForm(const QString& objectName, const QString& caption, EditorSpec spec, QWidget* parent = nullptr);
    ~EditorForm() override;

    // Where the editor puts its controls.
    QWidget* Fields() const { return m_fields; }
    QAbstractButton* NavButton(int index) const;
    QString StatusText() const;
    cEditMaster* Engine() const { return m_engine.get(); }
    // Whether a record is being edited or added with changes not saved.
    bool HoldsUnsavedChanges() const;

    // Shows the window and loads it anew; a record being edited with unsaved changes is
    // first saved, discarded or kept, as the user answers.
    void EditRecords(RecordSelection selection, std::shared_ptr<cFormEvents> events, int row) override;

protected:
    // Whether the question "Add New Record" is asked when nothing matches.
    virtual bool ShowAddMessage(const RecordSelection&) const { return true; }
    // Once, before the first records are loaded (fills the lists).
    virtual void OnFormLoad() {}
    // After each display and after each save.
    virtual void OnDisplayed() {}
    virtual void OnSaved(bool /*added*/) {}
    // After a navigation button's work, whatever its outcome.
    virtual void OnNavigated(int /*index*/) {}
    // Reasons of the editor's own that keep a record from being saved, each a full line.
    virtual QStringList ExtraValidation() const { return {}; }
    // The least a number column takes in this editor, beyond the column's own range.
    virtual std::optional<Lowest> LowestOf(const QString& /*column*/) const { return std::nullopt; }
    // Why the current record must not be deleted; empty: it may be.
    virtual QString DeleteRefusal() const { return {}; }
    void SetStatusText(const QString& text);

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks about unsaved changes; false when the user keeps the record as it is (which
    // cannot be while the program ends).
    bool settleChanges(bool programEnding = false);
    void watchHelp();

    EditorSpec m_spec;
    QWidget* m_fields;
    QLabel* m_status;
    std::unique_ptr<cEditMaster> m_engine;
    bool m_formLoaded = false;
};

} // namespace LWEditManager
