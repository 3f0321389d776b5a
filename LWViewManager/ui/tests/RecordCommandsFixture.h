#pragma once

// The record commands of a data view ("Edit Selected Record") on the real data view and
// editors, offscreen: a fresh database with three snipes, the program's own snipe and
// cancellation editors and record command.
#include "../../tests/ViewFixture.h"
#include "HeldQueries.h"
#include "TickGaps.h"
#include "ViewRecords.h"
#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/cViewMenu.h"
#include "LWEditManager/ui/frmAuctionRecords.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "LWViewManager/ui/frmDataView.h"
#include "platform/ado/Recordset.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <memory>

namespace lw::test {

using LWViewManager::cViewWindow;
using LWViewManager::frmDataView;
namespace mMain = LWViewManager::mMain;
using LWViewManager::WaitForReads;

class RecordCommandsTest : public lw::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        addThreeSnipes();
        // The program's own snipe editor and record command, whatever another test left.
        LWEditManager::EditorForms::CloseAll();
        LWEditManager::EditorForms::Register(QStringLiteral("frmSnipeEdit"),
                                             [] { return new LWEditManager::frmSnipeEdit; });
        LWEditManager::EditorForms::Register(QStringLiteral("frmCancellations"),
                                             [] { return new LWEditManager::frmCancellations; });
        auto menu = std::make_shared<LWEditManager::cViewMenu>();
        mMain::ComponentViewMenus().Add(menu, menu->Key());
    }
    void TearDown() override {
        queries.release();
        if (window)
            window->close();
        EXPECT_TRUE(WaitForReads(20000));
        LWEditManager::EditorForms::CloseAll();
        QApplication::processEvents();
        ViewFixture::TearDown();
    }
    // A data view of `sql`, its records of the kind `kind` (whose view table it takes).
    void open(const QString& sql, const QString& kind = QStringLiteral("Snipe")) {
        cViewWindow view;
        view.AddGrid(conn, sql, 1, QStringLiteral("Records"), kind);
        window = view.Show(QString(), QString());
        ASSERT_TRUE(window);
        ASSERT_TRUE(lw::test::waitForRecords(window));
    }
    void selectRow(int row) {
        QTableView* grid = window->Grid();
        grid->selectionModel()->setCurrentIndex(grid->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    void editSelectedRecord() {
        QAction* command = window->findChild<QAction*>(QStringLiteral("mnuRecord0"));
        ASSERT_TRUE(command);
        ASSERT_EQ(command->text(), QStringLiteral("Edit Selected Record"));
        command->trigger();
    }
    static QWidget* shownEditor(const QString& form = QStringLiteral("frmSnipeEdit")) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == form && top->isVisible())
                return top;
        return nullptr;
    }
    // `count` snipes of alice more, on auctions numbered from 2000000 on.
    void addSnipes(int count) {
        const QString rows = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c "
                                            "WHERE x < %1) ")
                                 .arg(count - 1);
        conn->BeginTrans();
        run(rows + QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_Price, WAuc_EndTime) "
                                  "SELECT CAST(2000000 + x AS TEXT), 'Lot ' || x, x % 90 + 0.5, "
                                  "datetime('2026-01-16', '+' || x || ' seconds') FROM c"));
        run(rows + QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) "
                                  "SELECT CAST(2000000 + x AS TEXT), 'alice', x % 70 + 1, 'WATCHING' FROM c"));
        conn->CommitTrans();
    }
    // Runs Edit Selected Record on row `row` until the editor shows its record; what the
    // window's thread did meanwhile, measured by a timer of 10 ms, in `gaps`.
    void editRow(int row, std::unique_ptr<lw::test::TickGaps>* gaps) {
        selectRow(row);
        const QString item = window->Model()->Text(row, 0);
        // What choosing the row asks of the window (its scrolling and paint) is done first.
        QElapsedTimer chosen;
        chosen.start();
        lw::test::waitFor([&] { return chosen.elapsed() >= 100; });
        *gaps = std::make_unique<lw::test::TickGaps>(10);
        const lw::test::TickGaps& ticking = **gaps;
        editSelectedRecord();
        ASSERT_TRUE(lw::test::waitFor([&] { return shownItem() == item; }, 60000)) << "row " << row;
        const int ticks = ticking.Ticks();
        ASSERT_TRUE(lw::test::waitFor([&] { return ticking.Ticks() >= ticks + 3; }));
    }
    static QString shownItem() {
        QWidget* editor = shownEditor();
        const auto* item = editor ? editor->findChild<QLineEdit*>(QStringLiteral("txtFields_3")) : nullptr;
        return item ? item->text() : QString();
    }
    bool statTableMade() const {
        return conn->Execute(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"))
                   ->Collect(0)
                   .toInt() > 0;
    }

    lw::test::HeldQueries queries; // before the fixture's connection is opened: it knows the functions too
    lw::test::ScopedPrompter prompts;
    QPointer<frmDataView> window;
};

} // namespace lw::test
