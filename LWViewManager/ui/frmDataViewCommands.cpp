// The data view's commands: sort and view items, record commands, tabs, copy and export.
#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/ViewShape.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/RecordsetModel.h"
#include "LWViewManager/ViewProcedures.h"
#include "LWViewManager/ViewSql.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/frmDataView.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/ado/Recordset.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTabBar>
#include <QTableView>
#include <QThreadPool>

#include <algorithm>

namespace LWViewManager {
namespace {

// Column widths are kept in the tables in twips and in the header in pixels: a section dragged to
// 100 pixels is stored as 1500.
constexpr int kTwipsPerPixel = 15;

// An lw::Error gives its own description; any other exception gives its what() text, read in the
// local 8-bit encoding.
QString errorText(const std::exception& e) {
    if (const auto* error = dynamic_cast<const lw::Error*>(&e))
        return error->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// Returns the (row, rowSel) pair passed to a view menu: the anchor end first and the current row
// second. With no selected rows, both are the current row, or -1 when there is none. For example,
// with rows 7, 3 and 5 selected and current row 3, the result is (7, 3); with current row 5, which
// is neither end, it is (3, 7).
std::pair<int, int> frmDataView::selectionRows() const {
    QList<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
        rows << index.row();
    const int current = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    if (rows.isEmpty())
        return {current, current};
    std::sort(rows.begin(), rows.end());
    // A selection is dragged or extended from its anchor; the current row is its far end.
    if (current == rows.first())
        return {rows.last(), current};
    if (current == rows.last())
        return {rows.first(), current};
    return {rows.first(), rows.last()};
}

// Runs the view menu registered under key against the current grid's source, its table's name and
// the selection ends. An unknown key or no grid does nothing.
void frmDataView::ExecuteViewMenu(const QString& key) {
    try {
        const cGridPtr grid = CurrentGrid();
        const auto menu = mMain::ComponentViewMenus().Item(key);
        if (!grid || !menu)
            return;
        const auto [row, rowSel] = selectionRows();
        const LWEditManager::ViewReadsScope lent(this);
        menu->Execute(grid->Source(), grid->Table()->Name, mMain::Connection(), row, rowSel);
    } catch (...) {
        // A command that fails reports itself.
    }
}

// Gathers one shown row for a record command. A row that is negative or at or past rowCount yields
// a default ShownRow.
LWEditManager::ShownRow frmDataView::Row(int row) const {
    LWEditManager::ShownRow shown;
    if (row < 0 || row >= m_model->rowCount())
        return shown;
    shown.names = m_model->FieldNames();
    shown.values = m_model->RowValues(row);
    shown.key = m_model->RowKey(row);
    shown.looks = m_shownLooks;
    shown.lookKey = m_model->RowLookKey(row);
    shown.position = row;
    const cGridPtr grid = CurrentGrid();
    // With no current grid, the row is treated as coming from the user's own SQL.
    shown.usersSql = !grid || grid->UsersSql();
    return shown;
}

// Runs work on the command lane and then calls done with an error text, or with an empty one on
// success. Panel 1 shows waiting, or CommandWaitsText while the lane is busy.
void frmDataView::Read(const QString& waiting, std::function<void(const LWEditManager::ReadRows& read)> work,
                       std::function<void(const QString& error)> done) {
    if (m_commandRead)
        m_commandRead->Stop(); // the command run last is the one the user waits for
    // Dropped even when nothing was running, so a failure below leaves no stale handle.
    m_commandRead.reset();
    try {
        SetPanelText(1, waiting);
        // The commands have workers of their own: the view's reads, however long, never hold them up.
        m_commandRead = ReadInBackground(
            mMain::RequireConnection(), this,
            [work = std::move(work)](const lw::ado::ConnectionPtr& reader) {
                // The snapshot is held on the reader for the whole of work.
                const ReadSnapshot snapshot(reader);
                work(ReadsOn(reader));
            },
            [this, waiting, done = std::move(done)](const QString& error) {
                // Cleared before done runs, so a Read started from done does not stop this
                // finished read.
                m_commandRead.reset();
                // The panel is cleared only while it still shows this read's text; a message put
                // there meanwhile stays.
                if (PanelText(1) == waiting || PanelText(1) == CommandWaitsText)
                    SetPanelText(1, QString());
                done(error);
            },
            ReadLane::Commands,
            [this, waiting] {
                if (PanelText(1) == CommandWaitsText)
                    SetPanelText(1, waiting);
            });
        // Checked once the read exists: when it has to wait, the panel shows CommandWaitsText
        // instead of waiting.
        if (m_commandRead->Waits())
            SetPanelText(1, CommandWaitsText);
    } catch (const std::exception& e) {
        SetPanelText(1, QString());
        // A failure to start reaches done just as a failed read would, so callers handle one path.
        done(errorText(e));
    }
}

// Makes the clicked column the sort column, then saves widths and refreshes. A failed save is only
// reported in panel 1; the refresh and the rebuilt menus still follow.
void frmDataView::onSortItem(long position) {
    const cGridPtr grid = CurrentGrid();
    if (!grid)
        return;
    grid->Table()->SetSortColumn(grid->Table()->ColumnAt(position));
    try {
        SaveColumnWidths();
    } catch (const std::exception& e) {
        SetPanelText(1, errorText(e));
    }
    RefreshGrid();
    BuildMenus();
}

void frmDataView::onViewItem(long position) {
    const cGridPtr grid = CurrentGrid();
    if (!grid)
        return;
    const cColumnPtr column = grid->Table()->ColumnAt(position);
    if (!column)
        return;
    // Toggles the column: a hidden one (width under 1) gets its DefaultWidth back, and a shown one
    // is set to 0.
    column->Width = column->Width < 1 ? column->DefaultWidth : 0;
    FormatColumns(true);
    try {
        SaveColumnWidths();
    } catch (const std::exception& e) {
        SetPanelText(1, errorText(e));
    }
    BuildMenus();
}

// Ignored while m_formatting is set, so widths applied by code are not stored. A size of 0 or less
// is also ignored, so a collapsed section never overwrites the stored width.
void frmDataView::onSectionResized(int logicalIndex, int, int newSize) {
    if (m_formatting || newSize <= 0)
        return;
    const cGridPtr grid = CurrentGrid();
    if (!grid)
        return;
    // Sections are 0-based and the table's columns 1-based: section 2 maps to ColumnAt(3).
    if (const cColumnPtr column = grid->Table()->ColumnAt(logicalIndex + 1)) {
        column->Width = newSize * kTwipsPerPixel;
        // Each table is listed once, to be saved later by SaveColumnWidths.
        if (!m_resizedTables.contains(grid->Table()))
            m_resizedTables << grid->Table();
    }
}

void frmDataView::SaveColumnWidths() {
    // The widths the user dragged live in the tables already (onSectionResized).
    QList<cTablePtr> tables = m_resizedTables;
    // The current grid's table is saved even without a drag, once only, so a sort or view toggle
    // is stored too.
    if (const cGridPtr grid = CurrentGrid(); grid && !tables.contains(grid->Table()))
        tables << grid->Table();
    // The pending list is emptied before the saves run.
    m_resizedTables.clear();
    for (const cTablePtr& table : tables)
        table->SaveData();
}

void frmDataView::onRemoveTab() {
    // The last remaining tab is never removed.
    if (m_tabs->count() < 2)
        return;
    const int tab = m_tabs->currentIndex();
    m_grids.Remove(m_tabs->tabData(tab).toString());
    // Set while the tab bar changes and cleared before onTabSelected is called directly for tab 0.
    m_selectingTab = true;
    m_tabs->removeTab(tab);
    m_tabs->setCurrentIndex(0);
    m_selectingTab = false;
    onTabSelected();
}

// Returns the 1-based number of the last row with a cell whose text equals text exactly, or 0 when
// none does. The break leaves only the column loop, so later rows still overwrite found: matches
// in rows 2 and 5 give 6.
int frmDataView::FindRow(const QString& text) const {
    int found = 0;
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (m_model->Text(r, c) == text) {
                found = r + 1;
                break;
            }
    return found;
}

// Copies only whole selected rows, in grid order, and only columns whose sections are not hidden.
// With no selected rows, the text is the heading line alone.
QString frmDataView::SelectionText() const {
    QList<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QList<int> columns;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_grid->horizontalHeader()->isSectionHidden(c))
            columns << c;
    // The layout of the grid: its heading row first, and an empty selector cell on each line.
    QList<QStringList> lines;
    QStringList heading{QString()};
    for (int c : columns)
        heading << m_model->headerData(c, Qt::Horizontal).toString();
    lines << heading;
    for (int r : rows) {
        QStringList cells{QString()};
        for (int c : columns)
            cells << m_model->Text(r, c);
        lines << cells;
    }
    return TabText(lines);
}

void frmDataView::onCopy() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared first so no earlier clipboard content remains alongside the new text.
    clipboard->clear();
    clipboard->setText(SelectionText());
}

// Exports the current grid's source to a chosen file as XML or CSV. A query that TryViewQuery
// answers within QuickReadMs is saved on the window's thread. Otherwise the query is reopened and
// saved on a worker, and a newer export stops an earlier one.
void frmDataView::onExport(bool xml) {
    const cGridPtr grid = CurrentGrid();
    if (!grid)
        return;
    const std::optional<QString> chosen =
        AskExportFile(xml, xml ? QStringLiteral("Export to XML File") : QStringLiteral("Export to CSV File"));
    if (!chosen)
        return;
    const QString path = *chosen;
    const auto failed = [this](const QString& error) {
        SetPanelText(1, QString());
        lw::Prompter::instance().message(error, QStringLiteral("Export Error"), lw::PromptButtons::Ok,
                                         lw::PromptIcon::Warning);
    };
    // Captures path and xml by value, so the same lambda can run on the worker after onExport has
    // returned.
    const auto save = [xml, path](lw::ado::Recordset& rst) {
        if (xml)
            SaveRecordsetXML(rst, path);
        else
            SaveRecordsetCSV(rst, path);
    };
    try {
        SetPanelText(1, QStringLiteral("Exporting Data..."));
        if (const lw::ado::RecordsetPtr rst = TryViewQuery(mMain::RequireConnection(), grid->Source(), QuickReadMs)) {
            save(*rst);
            SetPanelText(1, QStringLiteral("Data Exported."));
            return;
        }
        // A query too slow for the window's thread is read and written on a worker.
        if (m_exportRead)
            m_exportRead->Stop();
        // Copied now, so the worker never reaches into the grid.
        const QString source = grid->Source();
        m_exportRead = ReadInBackground(
            mMain::RequireConnection(), this,
            [source, save](const lw::ado::ConnectionPtr& reader) { save(*OpenReaderQuery(reader, source)); },
            [this, failed](const QString& error) {
                m_exportRead.reset();
                // An empty error means the save finished.
                if (!error.isEmpty())
                    failed(error);
                else
                    SetPanelText(1, QStringLiteral("Data Exported."));
            });
    } catch (const std::exception& e) {
        failed(errorText(e));
    }
}

} // namespace LWViewManager
