#pragma once

// Opening editors from tests: a stand-in for an editor that only notes how it was opened,
// and the dispatch's window of a record kind.
#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/IEditor.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/frmDateChooser.h"
#include "platform/ado/Connection.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

namespace lw::test {

// Stands in for an editor of another record kind: notes the form and the WHERE text it was
// opened with.
class RecordingEditor : public QWidget, public LWEditManager::IEditor {
public:
    explicit RecordingEditor(const QString& form) { setObjectName(form); }
    void EditRecords(LWEditManager::RecordSelection selection, std::shared_ptr<LWEditManager::cFormEvents>,
                     int) override {
        opened() << objectName() + selection.whereSort;
    }
    static QStringList& opened() {
        static QStringList list;
        return list;
    }
};

// Closes the date chooser and every editor a test left open, and lets their windows go, so
// that the next test starts with none.
inline void CloseEditorWindows() {
    if (auto* chooser = LWEditManager::frmDateChooser::Open())
        chooser->close();
    LWEditManager::EditorForms::CloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens the editor of `kind` as any caller does; its window, or null when none is on view.
inline LWEditManager::EditorForm* OpenEditor(const QString& kind, const QString& whereSort,
                                             const lw::ado::ConnectionPtr& connection) {
    LWEditManager::cEditManager().EditRecords(whereSort, kind, connection);
    const auto editor = LWEditManager::FindEditorKind(kind);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<LWEditManager::EditorForm*>(w);
            form && editor && form->objectName() == editor->form)
            return form->isVisible() ? form : nullptr;
    return nullptr;
}

} // namespace lw::test
