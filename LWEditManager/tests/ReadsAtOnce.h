#pragma once

// Reads as a data view lends them to its record commands, here at once on the test's thread:
// on a connection of their own that cannot write. The chosen row shows what `shown` holds.
#include "LWEditManager/ViewSelection.h"
#include "LWEditManager/ViewShape.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/Recordset.h"

namespace lw::test {

class ReadsAtOnce : public LWEditManager::ViewReads {
public:
    explicit ReadsAtOnce(QString path) : m_path(std::move(path)) {}
    void Read(const QString& waiting, std::function<void(const LWEditManager::ReadRows& read)> work,
              std::function<void(const QString& error)> done) override {
        said << waiting;
        QString error;
        try {
            work(reads());
        } catch (const lw::Error& e) {
            error = e.description();
        }
        done(error);
    }
    LWEditManager::ShownRow Row(int row) const override {
        LWEditManager::ShownRow at = shown;
        at.position = row;
        return at;
    }
    // The reads themselves, on a new reader.
    LWEditManager::ReadRows reads() {
        m_reader = lw::ado::Connection::create();
        m_reader->Open(m_path);
        m_reader->Execute(QStringLiteral("PRAGMA query_only=1"));
        return LWEditManager::ReadsThrough(
            [reader = m_reader](const QString& jetSql,
                                const std::function<void(sqlite3 * db, const QString& sql)>& use) {
                use(reader->handle(), lw::ado::readOnlyQuery(reader->handle(), jetSql));
            });
    }
    // Row `row` of `sql` as a data view shows it: every field, typed; with `kind`, the key of
    // its record where the view reads it through its query, as the data view does.
    void Show(const lw::ado::ConnectionPtr& conn, const QString& sql, int row,
              const LWEditManager::EditorKind* kind = nullptr) {
        shown = {};
        const LWEditManager::ViewShape shape =
            kind ? LWEditManager::ShapeOfView(sql, *kind, LWEditManager::SchemaReads(reads()))
                 : LWEditManager::ViewShape();
        const int keyFields = shape.form == LWEditManager::ViewShape::Keyed ? shape.keyFields : 0;
        auto rows = lw::ado::Recordset::create();
        rows->Open(lw::ado::readOnlyQuery(conn->handle(), keyFields ? shape.keyedSql : sql), conn,
                   lw::ado::adOpenStatic, lw::ado::adLockReadOnly, lw::ado::adCmdText);
        const int fields = rows->Fields().Count();
        for (int i = 0; i < fields - keyFields; ++i)
            shown.names << rows->Fields().Item(i).Name();
        rows->Move(row);
        for (int i = 0; i < fields; ++i)
            (i < fields - keyFields ? shown.values : shown.key) << rows->Fields().Item(i).Value();
        shown.position = row;
    }
    QStringList said;
    LWEditManager::ShownRow shown;

private:
    QString m_path;
    lw::ado::ConnectionPtr m_reader;
};

} // namespace lw::test
