#pragma once

#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/RecordStore.h"
#include "LWEditManager/RowLooks.h"
#include "LWEditManager/ViewShape.h"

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
// Chooses which of a query's fields to read, by their places among `all`; none reads no row.
using PickFields = std::function<QList<int>(const Fields& all)>;
// Runs a Jet SELECT from a view list where a view's own reads run (apart from the window's
// thread, on a connection that cannot write, within the bounds of those reads): hands `pick`
// the query's fields before the first row, then `row` the stored values of the fields it
// picked, a row at a time in the query's order, keeping none. Raises lw::Error as the query
// fails. `tables` says, of a query prepared there and never run, which tables and database views
// it reads, as SQLite names them (through views and common table expressions).
struct ReadRows {
    std::function<void(const QString& jetSql, const PickFields& pick, const EachRow& row)> rows;
    std::function<QStringList(const QString& jetSql)> tables;
    void operator()(const QString& jetSql, const PickFields& pick, const EachRow& row) const {
        rows(jetSql, pick, row);
    }
};
// Hands `use` the database a Jet SELECT runs on and its SQLite text, translated and checked.
using OnReader =
    std::function<void(const QString& jetSql, const std::function<void(sqlite3* db, const QString& sql)>& use)>;
// ReadRows through `onReader`.
ReadRows ReadsThrough(OnReader onReader);
// ReadRows over SQL already translated and checked, on `db`.
void ReadStatementRows(sqlite3* db, const QString& sql, const PickFields& pick, const EachRow& row);

// What ShapeOfView asks of the database, asked through `read`: queries are prepared, never run.
class SchemaReads : public ViewSchema {
public:
    explicit SchemaReads(ReadRows read) : m_read(std::move(read)) {}
    std::optional<Fields> FieldsOf(const QString& jetSql) const override;
    QString ViewSql(const QString& name) const override;
    std::optional<QStringList> TablesOf(const QString& jetSql) const override;

private:
    ReadRows m_read;
};

// What the chosen row of a data view shows: its fields' names and values as the view read them
// (typed as the view's records are, one for each field of the view's query, in its order),
// the key of its record where the view read it through its query (ShapeOfView), and its place
// among the view's rows then.
struct ShownRow {
    QStringList names;
    QVariantList values;
    QVariantList key;     // empty: not read; a field empty: the row shows no record of the kind
    int position = -1;    // -1: no row is chosen
    bool usersSql = true; // the view's SQL is the user's (an alert's), not one of the program's grids
    // Where its rows are matched to records by what they show: what the whole view showed as it
    // was read (ViewLooks of every row's values); nothing where that was not taken.
    std::optional<ViewLooks> looks;
    // There too: the record the row stood for as the view read it, found by what it showed in
    // the same read, in the form the editor's store keeps keys; empty where it stood for none
    // (or for one of several alike). Nothing where that was not taken.
    std::optional<QVariantList> lookKey;
};

// The records the editor of a kind opens from a data view, and the one it shows first: the
// record the chosen row shows, found again in a fresh read of the view's own query (the
// records the view's rows show now, in its order, give First, Previous, Next and Last), never
// by where it stood. Without that record, `refusal` says why, under `title`, and no editor
// opens.
struct ViewChoice {
    StoredKeys keys; // in the form the editor's store keeps them
    int row = 0;     // where the chosen record stands among them
    QString title;
    QString refusal;
};

// Reads what ViewChoice needs through `read`, running the view's own query as the view runs it
// (its joins, filter and sort, whatever names it uses) and reading only what matching needs.
// Where the kind's table stands once in the view and no row stands for several records
// (ShapeOfView), each row's record is the one whose key the view's query gives that row, read
// through it: the chosen row's by the key it carries, or, without one, by everything it shows.
// Else a view whose rows show the kind's key columns gives each row's record by its key; one
// that does not gives it by the fields of the kind's records its rows show (those read from the
// kind's tables): the one record of the kind that holds them all, or none where several do (no
// row's position ever chooses among records alike), where they are all empty, where the view
// joins the kind's table to itself or groups or merges its rows. Rows that show no record, and
// records whose key the store would take as another value (5.5 in a whole-number column) or
// cannot take, are left out of the editor's walk, and refused when chosen. Raises lw::Error as
// `read` does.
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
