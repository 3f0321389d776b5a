// The data view's reads of its grid apart from the window: its periodic re-query, and the key
// or the records its rows stand for, read with them.
#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/ViewShape.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/RecordsetModel.h"
#include "LWViewManager/ViewSql.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/frmDataView.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/ado/Recordset.h"

#include <QScopeGuard>
#include <QTableView>

#include <algorithm>

namespace LWViewManager {
namespace {

bool g_readsRowKeys = true;

QString errorText(const std::exception& e) {
    if (const auto* error = dynamic_cast<const lw::Error*>(&e))
        return error->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

LWEditManager::ReadRows frmDataView::ReadsOn(const lw::ado::ConnectionPtr& reader) {
    return LWEditManager::ReadsThrough(
        [reader](const QString& jetSql, const std::function<void(sqlite3 * db, const QString& sql)>& use) {
            ReadOnReader(reader, jetSql, use);
        });
}

void frmDataView::AutoRefresh() {
    const cGridPtr grid = CurrentGrid();
    if (m_read || !grid)
        return;
    readOnWorker(grid, false);
}

void frmDataView::stopRead() {
    if (m_read)
        m_read->Stop();
    m_read.reset();
    m_readAgain = false; // what replaces it reads the records as they are now
}

void frmDataView::ReadAgain() {
    if (m_read) {
        m_readAgain = true;
        return;
    }
    if (const cGridPtr grid = CurrentGrid())
        readOnWorker(grid, false);
}

bool frmDataView::ShowsTable(const QString& table) const {
    const cGridPtr grid = CurrentGrid();
    if (!grid)
        return false;
    try {
        const QStringList tables = TablesOfViewQuery(mMain::RequireConnection(), grid->Source());
        return tables.contains(table, Qt::CaseInsensitive);
    } catch (...) {
        return true; // what it reads cannot be told: read it again, on a worker
    }
}

void frmDataView::SetReadsRowKeys(bool on) { g_readsRowKeys = on; }

frmDataView::GridQuery frmDataView::QueryOf(const cGridPtr& grid) {
    GridQuery query;
    query.source = query.sql = grid->Source();
    if (!g_readsRowKeys)
        return query;
    if (const auto kind = LWEditManager::FindEditorKind(grid->Table() ? grid->Table()->Name : QString()))
        query.kind = *kind;
    return query;
}

void frmDataView::AddKey(GridQuery* query, const lw::ado::ConnectionPtr& reader) {
    if (!query->kind || query->keyFields > 0)
        return;
    const LWEditManager::SchemaReads schema(ReadsOn(reader));
    const LWEditManager::ViewShape shape = LWEditManager::ShapeOfView(query->source, *query->kind, schema);
    if (shape.form == LWEditManager::ViewShape::Unites || shape.form == LWEditManager::ViewShape::Other) {
        // Its rows are matched to records by what they show, unless they show the key columns.
        std::optional<LWEditManager::Fields> fields = schema.FieldsOf(query->source);
        if (fields &&
            !std::all_of(query->kind->keyColumns.begin(), query->kind->keyColumns.end(), [&](const QString& column) {
                return std::any_of(fields->begin(), fields->end(), [&](const auto& field) {
                    return field.name.compare(column, Qt::CaseInsensitive) == 0;
                });
            }))
            query->lookFields = std::move(fields);
    }
    if (shape.form == LWEditManager::ViewShape::Keyed) {
        query->sql = shape.keyedSql;
        query->keyFields = shape.keyFields;
    }
}

RecordsetModel::Rows frmDataView::ReadGridRows(const lw::ado::ConnectionPtr& reader, GridQuery query,
                                               std::optional<LWEditManager::ViewLooks>* looks) {
    // The rows and the records they are matched to are read as the database stood at one moment.
    const ReadSnapshot snapshot(reader);
    AddKey(&query, reader);
    if (query.keyFields > 0) {
        try {
            return RecordsetModel::TakeRows(OpenReaderQuery(reader, query.sql), query.keyFields);
        } catch (const lw::Error& e) {
            if (e.number() == kReadStopped)
                throw;
        }
    }
    RecordsetModel::Rows rows = RecordsetModel::ReadRows(*OpenReaderQuery(reader, query.source));
    if (looks) {
        *looks = LooksOf(rows, query);
        TakeLookKeys(&rows, query, ReadsOn(reader));
    }
    return rows;
}

void frmDataView::readOnWorker(const cGridPtr& grid, bool waiting) {
    stopRead();
    try {
        if (waiting)
            SetPanelText(1, QStringLiteral("Reading Records... (closing the window stops the read)"));
        // The site time goes into the SQL here: the site clock belongs to this thread.
        const GridQuery query = QueryOf(grid);
        auto rows = std::make_shared<RecordsetModel::Rows>();
        auto looks = std::make_shared<std::optional<LWEditManager::ViewLooks>>();
        const size_t shown = grid == m_shownGrid ? m_model->RowsHash() : 0;
        m_read = ReadInBackground(
            mMain::RequireConnection(), this,
            [query, rows, looks, shown](const lw::ado::ConnectionPtr& reader) {
                *rows = ReadGridRows(reader, query, looks.get());
                rows->hash = RecordsetModel::HashOf(*rows);
                if (rows->hash == shown) { // the records shown already: let them go here, not on the window's thread
                    *rows = RecordsetModel::Rows();
                    rows->hash = shown;
                }
            },
            // A refresh, a sort or another read started since stopped this one: its records,
            // older, never come here.
            [this, grid, rows, looks, shown, waiting](const QString& error) {
                m_read.reset();
                // A notice came meanwhile: what it stored may be missing from these records.
                const auto again = qScopeGuard([this, wanted = std::exchange(m_readAgain, false)] {
                    if (wanted && !m_read)
                        ReadAgain();
                });
                if (!error.isEmpty()) {
                    m_pendingFind.clear();
                    placeWindow();
                    if (!waiting) {
                        SetPanelText(1, error);
                        return;
                    }
                    SetPanelText(1, QString());
                    lw::Prompter::instance().message(error, QStringLiteral("Data Source Error"), lw::PromptButtons::Ok,
                                                     lw::PromptIcon::Warning);
                    return;
                }
                if (grid != CurrentGrid())
                    return;
                if (grid == m_shownGrid && (rows->hash == shown || rows->hash == m_model->RowsHash())) {
                    if (waiting)
                        SetPanelText(1, QStringLiteral("View Data Loaded."));
                    return; // the records shown already
                }
                try {
                    ShowRows(std::move(*rows), grid, *looks);
                    applyPendingFind();
                    placeWindow();
                } catch (const std::exception& e) {
                    m_grid->setUpdatesEnabled(true);
                    SetPanelText(1, errorText(e));
                }
            });
    } catch (const std::exception& e) {
        m_read.reset();
        SetPanelText(1, errorText(e));
    }
}

} // namespace LWViewManager
