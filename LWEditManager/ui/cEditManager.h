#pragma once

#include "LWEditManager/ui/IEditor.h"
#include "LWTypeLibrary/ISharer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace LWEditManager {

class cFormEvents;

// Opens the record editor of a record kind. Failures are shown to the user, never passed
// to the caller. Activated and DeActivated report on the editor this object opened last.
class cEditManager : public QObject {
    Q_OBJECT
public:
    // Opens the editor of `interfaceName` (compared exactly) on the records its base query
    // selects with `whereSort` appended (" WHERE ...", " ORDER BY ..." or both; empty: all),
    // `row` records on from the first (below 0: the first). `connection` becomes the edit
    // manager's connection.
    void EditRecords(const QString& whereSort, const QString& interfaceName, LWTypeLibrary::ConnectionPtr connection,
                     int row = 0);
    // The same on exactly the records whose primary key values are `keys`, in that order; the
    // editor takes them over.
    void EditRecordKeys(StoredKeys keys, const QString& interfaceName, LWTypeLibrary::ConnectionPtr connection,
                        int row = 0);
    // No longer offered: always shows error 132 under "Record Position Error".
    void EditRecord(const QString& interfaceName, const QString& find, LWTypeLibrary::ConnectionPtr connection);

    std::shared_ptr<cFormEvents> Events() const { return m_events; }

signals:
    void Activated();
    void DeActivated();

private:
    void open(RecordSelection selection, const QString& interfaceName, LWTypeLibrary::ConnectionPtr connection,
              int row);
    std::shared_ptr<cFormEvents> m_events;
};

// The editor forms by form name. A form registers its maker once; the dispatch keeps one
// window per form, made on first request and reused until it closes.
namespace EditorForms {
using Maker = std::function<QWidget*()>; // the widget must also be an IEditor
void Register(const QString& form, Maker maker);
// The form's one window, made when needed; null when no maker is registered.
QWidget* Window(const QString& form);
// Closes every editor window (each runs its own close handling).
void CloseAll();
// Closes every editor window because the program ends: none may stay open, so unsaved
// changes are saved or dropped as the user answers.
void EndAll();
// Whether EndAll is closing the windows.
bool ProgramEnding();
// The captions of the editor windows that hold changes not saved.
QStringList WithUnsavedChanges();
} // namespace EditorForms

} // namespace LWEditManager
