#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Types.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace lw::ado {

class Statement;
class Criteria;
class RecordsetPersist;

// The stand-in for ADO's Recordset: rows read at Open and walked in memory.
//
// Sources: SQL text, a table or view name, a stored procedure (with parameters), a file saved
// by Save, or nothing at all after Fields().Append (a fabricated recordset).
//
// Editing: on a recordset opened with a lock other than adLockReadOnly, AddNew / field
// setValue / Update / Delete are written to the database at once, by the primary key of each
// table the fields come from (by all of its read values when it has none), so a query over two
// tables writes each field to its own table. The row must still hold the values read, else
// Update fails with err::kRowNotFound (optimistic locking). Moving while an edit is pending
// runs Update first, as ADO does. Delete removes the row from the table of the first field
// (setUniqueTable to choose another). A recordset without a connection (fabricated, opened
// from a file, or after setActiveConnection(nullptr)) keeps its changes to itself.
//
// Find and Filter take ADO's criterion form: Name = 'text', Count > 3, Day < #2002-12-10#,
// Name LIKE 'ab*', Field IS NULL, joined by AND / OR with parentheses. Text compares without
// regard to case. Sort takes "Field [ASC|DESC], ..." and is stable; Null sorts first.
class Recordset {
public:
    static RecordsetPtr create() { return std::make_shared<Recordset>(); }
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Opens `source` on `connection` (or on ActiveConnection when null). Without any
    // connection, `source` is the path of a file saved by Save. An unspecified lock is
    // read-only for a connection and editable for a file. `params` bind the source's '?' or
    // ':name' parameters (or a procedure's, in its order).
    void Open(const QString& source, ConnectionPtr connection = nullptr, CursorTypeEnum cursorType = adOpenUnspecified,
              LockTypeEnum lockType = adLockUnspecified, long options = adCmdUnknown, const QVariantList& params = {});
    // Opens the command's source on its connection with its parameter values.
    void Open(Command& command, CursorTypeEnum cursorType = adOpenUnspecified,
              LockTypeEnum lockType = adLockUnspecified);
    // Opens a fabricated recordset: empty, with the appended fields, accepting rows.
    void Open();
    // Drops the rows (a pending edit is discarded). A fabricated recordset keeps its fields.
    void Close();
    ObjectStateEnum State() const { return m_open ? adStateOpen : adStateClosed; }
    // Runs the source again; Filter and Sort stay; the first record becomes current.
    void Requery();

    ConnectionPtr ActiveConnection() const { return m_conn; }
    // Before Open: the connection to open on. While open: only nullptr, which disconnects.
    void setActiveConnection(ConnectionPtr connection);
    CursorLocationEnum CursorLocation() const { return m_cursorLocation; }
    void setCursorLocation(CursorLocationEnum location) { m_cursorLocation = location; }
    CursorTypeEnum CursorType() const { return m_cursorType; }
    void setCursorType(CursorTypeEnum type) { m_cursorType = type; }
    LockTypeEnum LockType() const { return m_lock; }
    void setLockType(LockTypeEnum lock);
    QString Source() const { return m_spec.source; }

    lw::ado::Fields& Fields() { return m_fields; }
    // The value of a field of the current record (ADO's Collect).
    QVariant Collect(const QString& name) const;
    QVariant Collect(int index) const;
    void setCollect(const QString& name, const QVariant& value);

    // Position. Bof: before the first record; Eof: after the last. Both on an empty view.
    bool Bof() const;
    bool Eof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(long count);
    long RecordCount() const;
    // 1-based; -2 at BOF, -3 at EOF.
    long AbsolutePosition() const;
    void setAbsolutePosition(long position);
    // A value that brings the current record back, also after Sort and Filter change.
    QVariant Bookmark() const;
    void setBookmark(const QVariant& bookmark);

    // Editing (see above).
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    EditModeEnum EditMode() const { return m_edit; }
    // The table Delete removes rows from, for a recordset over several tables.
    void setUniqueTable(const QString& table);
    QString UniqueTable() const;

    // Moves to the next record (from `start`, after skipping `skipRows`) that meets
    // `criteria`; at EOF (forward) or BOF (backward) when there is none.
    void Find(const QString& criteria, long skipRows = 0, SearchDirectionEnum direction = adSearchForward);
    void Find(const QString& criteria, long skipRows, SearchDirectionEnum direction, BookmarkEnum start);
    void Find(const QString& criteria, long skipRows, SearchDirectionEnum direction, const QVariant& startBookmark);

    // Criteria text, or "" / adFilterNone for none. Setting moves to the first record.
    QString Filter() const { return m_filterText; }
    void setFilter(const QString& criteria);
    void setFilter(FilterGroupEnum group);
    QString Sort() const { return m_sortText; }
    // Setting moves to the first record in the new order; "" restores the order read.
    void setSort(const QString& sort);

    // Saves the records the filter shows, in view order, to a new file (an existing file is
    // an error: err::kFileExists). XML is ADO's rowset layout; ADTG our binary form.
    void Save(const QString& path, PersistFormatEnum format = adPersistADTG);

    // A literal for a criterion: 'text' with quotes doubled, #date#, a number, or Null.
    static QString criterionLiteral(const QVariant& value);

    // For the connection and the command: fills an unopened recordset from a prepared
    // statement that has not run yet.
    void openFromStatement(Statement& statement, ConnectionPtr connection, LockTypeEnum lock, const CommandSpec& spec);

private:
    friend class Field;
    friend class lw::ado::Fields;
    friend class RecordsetPersist;

    struct Row {
        QVector<QVariant> values; // field values
        QVector<QVariant> raw;    // as stored in the database when read; empty when local
        bool deleted = false;
    };
    // A table the fields are written back to.
    struct BaseTable {
        QString name;
        QVector<int> fields;    // fields from this table
        QVector<int> keyFields; // its primary key, when every key column is among the fields
        QStringList referenced; // tables its foreign keys point to
    };

    // Opening.
    void openFile(const QString& path);
    void openRows(QVector<FieldInfo> fields, std::vector<QVector<QVariant>> rows);
    void resetState();
    void requireOpen(const char* what) const;
    void requireClosed(const char* what) const;
    void requireUpdatable() const;
    std::shared_ptr<Criteria> compileCriteria(const QString& text) const;
    void bindWriteBack();
    int fieldIndex(const QString& name) const;
    int fieldIndexOrThrow(const QString& name) const;

    // Position.
    bool hasCurrent() const;
    const Row& currentRow() const;
    void finishPendingEdit();
    void rebuildView(bool keepCurrent = false);
    void indexView();
    qsizetype viewPositionOf(const QVariant& bookmark) const;
    void findFrom(const QString& criteria, long skipRows, SearchDirectionEnum direction, qsizetype from);

    // Fields.
    QVariant fieldValue(int index) const;
    QVariant originalValue(int index) const;
    void setFieldValue(int index, const QVariant& value);
    bool connectedForWrites() const { return m_conn && m_writesThrough; }

    // Writing back (RecordsetWrite.cpp).
    void insertRow(Row& row, const QVector<bool>& assigned);
    void updateRow(const Row& row, const QVector<bool>& assigned);
    void deleteRow(const Row& row);
    void rereadInserted(int table, qlonglong rowid, Row& row);
    QString locateClause(const BaseTable& table, const Row& row, QVariantList& binds) const;
    int tableIndexOf(const QString& name) const;

    // State.
    bool m_open = false;
    bool m_fabricated = false;
    bool m_writesThrough = false; // connected rows are written to the database
    ConnectionPtr m_conn;
    CommandSpec m_spec;
    CursorLocationEnum m_cursorLocation = adUseServer;
    CursorTypeEnum m_cursorType = adOpenForwardOnly;
    LockTypeEnum m_lock = adLockUnspecified;

    QVector<FieldInfo> m_info;
    QHash<QString, int> m_names; // lower-case name -> index
    lw::ado::Fields m_fields;
    std::vector<Row> m_rows;
    std::vector<int> m_view;          // row indexes in view order
    std::vector<qsizetype> m_viewPos; // row index -> position in m_view, -1 when not shown
    qsizetype m_pos = -1;             // -1 BOF, m_view.size() EOF
    bool m_onDeleted = false;         // the current record was deleted; m_pos is the next one

    EditModeEnum m_edit = adEditNone;
    Row m_buffer;
    QVector<bool> m_assigned;
    QVector<QVariant> m_pending; // stored form of the assigned values
    qsizetype m_posBeforeAdd = -1;

    QVector<BaseTable> m_tables;
    int m_uniqueTable = -1;

    QString m_filterText;
    std::shared_ptr<Criteria> m_filter;
    QString m_sortText;
    QVector<QPair<int, bool>> m_sortKeys; // field, descending
    QString m_findText;
    std::shared_ptr<Criteria> m_find;
};

} // namespace lw::ado
