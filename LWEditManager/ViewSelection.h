#pragma once

#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/RecordStore.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>

struct sqlite3;

namespace LWEditManager {

// Hands the values of one row, as stored, to whoever reads them.
using EachRow = std::function<void(const QVariantList& values)>;
// Runs a Jet SELECT from a view list where a view's own reads run (apart from the window's
// thread, on a connection that cannot write, within the bounds of those reads) and hands `row`
// the stored values of the fields named `columns` (without regard to case; the first field of a
// name), a row at a time in the query's order, keeping none. `fields` gets those fields as
// declared before the first row comes. False, having read no row, when one of them is not among
// the query's fields. Raises lw::Error as the query fails.
using ReadRows = std::function<bool(const QString& jetSql, const QStringList& columns,
                                    QVector<RecordStore::Column>* fields, const EachRow& row)>;
// ReadRows over SQL already translated and checked, on `db`.
bool ReadStatementRows(sqlite3* db, const QString& sql, const QStringList& columns,
                       QVector<RecordStore::Column>* fields, const EachRow& row);

// What the chosen row of a data view shows: its fields' names and values as the view read them
// (typed as the view's records are), and its place among the view's rows then.
struct ShownRow {
    QStringList names;
    QVariantList values;
    int position = -1; // -1: no row is chosen
};

// The records the editor of a kind opens from a data view, and the one it shows first: the
// record the chosen row shows, found again by its key in a fresh read of the view (the keys of
// the view's records as they are now give First, Previous, Next and Last), never by where it
// stood. Without that record, `refusal` says why, under `title`, and no editor opens.
struct ViewChoice {
    StoredKeys keys; // in the form the editor's store keeps them
    int row = 0;     // where the chosen record stands among them
    QString title;
    QString refusal;
};

// Reads what ViewChoice needs through `read`: only the key columns of the view's rows (and,
// for a view that shows no key, the columns the row is matched by). A row that shows the key
// columns is matched by its key; one that does not, by what it shows, among the rows of the
// kind's base query with the view's where-and-sort text appended. Records whose key the store
// would take as another value (5.5 in a whole-number column) or cannot take are left out, and
// refused when chosen. Raises lw::Error as `read` does.
ViewChoice ChooseViewRecord(const ReadRows& read, const QString& viewSql, const EditorKind& kind,
                            const ShownRow& shown);

// How a record command reads the rows of the view it was run from. The data view lends its
// reads for the time of the call (ViewReadsScope): they run on workers kept for the record
// commands, never behind the views' own reads, and end when the view closes.
class ViewReads {
public:
    virtual ~ViewReads() = default;
    // Runs `work` apart from the window's thread; then `done` on the window's thread with the
    // text of what `work` threw (empty when nothing), unless the view was closed or a later
    // command's read took this one's place. The view says `waiting` meanwhile.
    virtual void Read(const QString& waiting, std::function<void(const ReadRows& read)> work,
                      std::function<void(const QString& error)> done) = 0;
    // What the view's row `row` (0-based) shows now; no names when there is no such row.
    virtual ShownRow Row(int row) const = 0;
};

// Lends `reads` to the record commands run while it lives (the window's thread only).
class ViewReadsScope {
public:
    explicit ViewReadsScope(ViewReads* reads);
    ~ViewReadsScope();
    ViewReadsScope(const ViewReadsScope&) = delete;
    ViewReadsScope& operator=(const ViewReadsScope&) = delete;
    // The reads lent now; null outside a data view's command.
    static ViewReads* Current();

private:
    ViewReads* m_before;
};

} // namespace LWEditManager
