#pragma once

// Edit Selected Record from a maximised data view on a desktop with a window manager (Xvfb with
// openbox): the user's own pointer and keys through the X server (xdotool), so that the window
// manager sees the clicks that raise and activate the view as it sees a user's.
#include "DataViewDesktopFixture.h"
#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/cViewMenu.h"
#include "LWEditManager/ui/frmAuctionRecords.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWViewManager/mMain.h"
#include "tests/support/DesktopStacking.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleHints>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

namespace lw::test {

constexpr int kXEventWaitMs = 20000;

class EditorOverView : public DataViewDesktop {
protected:
    void SetUp() override {
        DataViewDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        ASSERT_FALSE(m_xdotool.isEmpty()) << "xdotool is not installed (scripts/setup.sh installs it)";
        LWEditManager::EditorForms::CloseAll();
        LWEditManager::EditorForms::Register(QStringLiteral("frmSnipeEdit"),
                                             [] { return new LWEditManager::frmSnipeEdit; });
        LWEditManager::EditorForms::Register(QStringLiteral("frmCancellations"),
                                             [] { return new LWEditManager::frmCancellations; });
        // A double-click is two clicks near in time by the X server's clock, which a loaded
        // machine may stretch: the interval is a slow user's, so that the clicks count by where
        // they are, not by how soon they came through.
        m_doubleClickMs = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(3000);
        auto menu = std::make_shared<LWEditManager::cViewMenu>();
        LWViewManager::mMain::ComponentViewMenus().Add(menu, menu->Key());
    }
    void TearDown() override {
        if (m_doubleClickMs > 0)
            QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_doubleClickMs);
        LWEditManager::EditorForms::CloseAll();
        DataViewDesktop::TearDown();
    }

    // xdotool's words, run to their end.
    void xdo(const QStringList& words) {
        QProcess tool;
        tool.start(m_xdotool, words);
        ASSERT_TRUE(tool.waitForFinished(10000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    static QStringList at(const QPoint& p) { return {QString::number(p.x()), QString::number(p.y())}; }
    void click(const QPoint& p, int times = 1) {
        xdo(QStringList{QStringLiteral("mousemove")} + at(p) +
            QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
                        QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    }
    void click(const QWidget* widget) { click(widget->mapToGlobal(widget->rect().center())); }

    // The editor's window `form`, while it is shown.
    static QWidget* editor(const QString& form = QStringLiteral("frmSnipeEdit")) {
        QWidget* window = LWEditManager::EditorForms::Window(form);
        return window && window->isVisible() ? window : nullptr;
    }
    // What the editor `form` shows in its field `field`.
    static QString shown(const QString& form, const QString& field) {
        const auto* edit = editor(form) ? editor(form)->findChild<QLineEdit*>(field) : nullptr;
        return edit ? edit->text() : QString();
    }
    static QString shownItem() { return shown(QStringLiteral("frmSnipeEdit"), QStringLiteral("txtFields_3")); }
    // The middle of the cell of `item`'s row, as the desktop has it.
    QPoint rowOf(const QString& item) const {
        QTableView* grid = window->Grid();
        const int row = window->FindRow(item) - 1;
        return grid->viewport()->mapToGlobal(grid->visualRect(grid->model()->index(row, 1)).center());
    }
    // The view in front, active, over the editor `form` if it is open: a click on its status line.
    void viewInFront(const QString& form = QStringLiteral("frmSnipeEdit")) {
        QStatusBar* status = window->statusBar();
        click(status->mapToGlobal(QPoint(40, status->height() / 2)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, kXEventWaitMs));
        if (editor(form)) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return lw::test::stackedAbove(window, editor(form)); }, kXEventWaitMs));
        }
    }

    QString m_xdotool;
    int m_doubleClickMs = 0;
};

} // namespace lw::test
