#pragma once

#include "LWEditManager/RecordKeys.h"
#include "LWTypeLibrary/ISharer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <optional>
#include <vector>

namespace LWEditManager {

// Error numbers of the store's own refusals.
inline constexpr long kRecordChanged = -2147217864; // 0x80040E38, as the data layer reports it

// The keys of the records an editor opens. With `forms` (RecordStore::KeyForm of each key
// column), they are in the form a RecordStore keeps them, made where they were read, apart from
// the window's thread: a store whose key columns have those forms takes them over as they are.
// Without, they are values as read, which the store converts.
struct StoredKeys {
    StoredKeys() = default;
    StoredKeys(RecordKeys made, QStringList madeForms) : keys(std::move(made)), forms(std::move(madeForms)) {}
    // Values as read, one list a record.
    StoredKeys(const std::vector<QVariantList>& asRead);
    RecordKeys keys;
    QStringList forms;
};

// The records one editor shows. It keeps only their primary key values, in the order its
// query gave them, and reads the current record by key whenever it is asked for, so that it
// sees what other writers changed. A record may span several tables (a join): each column is
// written to the table it comes from, located by that table's own primary key, and all of
// them in one transaction.
class RecordStore {
public:
    // One column of a record: its name in the query and where it is written.
    struct Column {
        QString name;
        QString table;  // empty for an expression, which is never written
        QString origin; // the column's name in its table
        int type = 0;   // lw::ado::DataTypeEnum
        long size = 0;
    };
    // The current record as read.
    struct Record {
        QVector<QVariant> values; // field values (dates, booleans, numbers typed)
        QVector<QVariant> stored; // as stored, for the optimistic test
    };

    // Runs `baseSql` followed by `whereSort` and keeps the key values of its rows; the first
    // record becomes current. Raises lw::Error when the text cannot run.
    void Open(LWTypeLibrary::ConnectionPtr connection, const QString& baseSql, const QString& whereSort,
              const QStringList& keyColumns);
    // Holds exactly the records whose key values are `keys`, in that order: taken as they are
    // when made for key columns of the forms the store's have, else converted here.
    void OpenKeys(LWTypeLibrary::ConnectionPtr connection, const QString& baseSql, const QStringList& keyColumns,
                  StoredKeys keys);

    // The form of a key column: the type its values are converted to.
    static QString KeyForm(const Column& column);
    // `keys` (values as read) in the form a store whose key columns are `keyColumns` keeps
    // them, with those columns' forms; all of them or, when one does not convert, the error as
    // OpenKeys raises it.
    static StoredKeys StoreKeys(const RecordKeys& keys, const QVector<Column>& keyColumns);
    // Why a key as read is not taken: the key column whose value is not, and what the store
    // would make of it (invalid: nothing it can keep); `column` -1 for a key of the wrong size.
    struct KeyRefusal {
        int column = -1;
        QVariant taken;
    };
    // One key as read, in the form a store whose key columns are `keyColumns` keeps it; nothing
    // when a value does not convert, or converts to another value (5.5 in a whole-number
    // column becomes 6, the key of another record): `refusal` then says which and how.
    static std::optional<QVariantList> StoredKey(const QVariantList& asRead, const QVector<Column>& keyColumns,
                                                 KeyRefusal* refusal);
    // Runs the query again (key selections are kept as they are); the first record is current.
    void Requery();
    void Close();

    const QVector<Column>& Columns() const { return m_columns; }
    int ColumnIndex(const QString& name) const; // without regard to case; -1 when none

    int Count() const { return static_cast<int>(m_keys.Size()); }
    // 0-based; -1 before the first (BOF), Count() after the last (EOF).
    int Position() const { return m_pos; }
    bool Bof() const { return m_pos < 0 || m_keys.Empty(); }
    bool Eof() const { return m_pos >= Count() || m_keys.Empty(); }
    bool HasCurrent() const { return !Bof() && !Eof(); }
    void MoveFirst() { m_pos = 0; }
    void MoveLast() { m_pos = Count() - 1; }
    void MoveNext() { m_pos = std::min(m_pos + 1, Count()); }
    void MovePrevious() { m_pos = std::max(m_pos - 1, -1); }
    void Move(int count) { m_pos = std::clamp(m_pos + count, -1, Count()); }
    bool IsFirst() const { return HasCurrent() && m_pos == 0; }
    bool IsLast() const { return HasCurrent() && m_pos == Count() - 1; }

    // The current record read now by its key; nothing when there is none or another writer
    // removed it.
    std::optional<Record> Current() const;
    // The current record's key as kept; empty when there is none.
    QVariantList CurrentKey() const { return HasCurrent() ? currentKey() : QVariantList(); }
    // Whether the table of the key columns holds the current record's key, whether or not the
    // base query selects it.
    bool CurrentKeyInTable() const;

    // Writes `changes` (column name to typed value; a null QVariant stores Null) into the
    // current record, only where each changed column still holds what `read` holds, all in
    // one transaction. Raises lw::Error kRecordChanged when another writer changed one of
    // them or removed the record, and the database's own refusals as it reports them.
    void Update(const Record& read, const QHash<QString, QVariant>& changes);
    // Inserts a record of `values` (columns left out keep their database defaults), one row
    // per table in the order the tables' columns come in the query, in one transaction; the
    // new record is added last and becomes current. `links` give a later table's column the
    // value of an earlier one (the key a joined row shares).
    void Insert(const QHash<QString, QVariant>& values, const QHash<QString, QString>& links = {});
    // Deletes the current record's row of the first key column's table.
    void Delete();
    // Lets go of the current record without touching the database (another writer removed
    // it); the record after it becomes current, or the one before when it was the last.
    void Forget();

    // Whether one of the editor's records other than `exceptCurrent` (when set) holds `value`
    // in `column`.
    bool Contains(const QString& column, const QVariant& value, bool exceptCurrent) const;
    // The tables whose rows refer to the current record's stored value of `column` through a
    // relationship that does not carry a change along: the value cannot be changed while
    // they do. Empty when none does (or there is no current record).
    QStringList ReferencedBy(const QString& column) const;

private:
    struct KeyRow {
        QString table;
        QString where;
        QVariantList binds;
    };
    KeyRow keyRow() const;
    QString keyCondition() const;
    QVariantList currentKey() const;
    void readColumns(const QString& sql);
    void loadKeys(const QString& sql);
    static QVariant storedForm(const Column& column, const QVariant& value);
    QVector<Column> keyColumnsRead() const;

    LWTypeLibrary::ConnectionPtr m_conn;
    QString m_baseSql;
    QString m_whereSort;
    bool m_keySelection = false;
    QStringList m_keyColumns;
    QVector<int> m_keyAt; // column index of each key column
    QVector<Column> m_columns;
    RecordKeys m_keys; // stored form
    int m_pos = -1;
};

} // namespace LWEditManager
