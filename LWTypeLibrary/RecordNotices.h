#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace LWTypeLibrary {

// Tells the open windows of every component that this program stored, changed or deleted
// rows of a table on the user's behalf (an editor's save, an auction fetched for the user),
// so a list that shows such rows can re-query and show what was just done. Changes that
// other programs make to the database are not seen here.
//
// Used on the user-interface thread only.
class RecordNotices : public QObject {
    Q_OBJECT
public:
    static RecordNotices& instance();

signals:
    // `table` is the table's name as the schema writes it ("WatchAuctions", "Users").
    void RecordsStored(const QString& table);
};

// Raises RecordNotices::RecordsStored.
void NotifyRecordsStored(const QString& table);

// Runs `requery` from the event loop after notices of the tables `wanted` accepts (all when
// null): once for all the notices that came in one go, never inside the writer's work. Ends
// with `owner`.
void OnRecordsStored(QObject* owner, std::function<bool(const QString& table)> wanted, std::function<void()> requery);

} // namespace LWTypeLibrary
