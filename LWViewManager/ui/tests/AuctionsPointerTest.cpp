// The auctions window under a real pointer on an X server: xdotool moves the server's own
// pointer and presses its button, so the press that activates the inactive window, the
// activation and the motion reach the program in the order the server gives them.
#include "AuctionsWindowFixture.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace LWViewManager;

namespace {

class AuctionsPointer : public lw::test::AuctionsWindowFixture {
protected:
    lw::test::ScopedPrompter prompts;
};

QStringList point(const QPoint& p) { return {QString::number(p.x()), QString::number(p.y())}; }

TEST_F(AuctionsPointer, ARowPressedInTheInactiveWindowIsDraggedOntoAFolder) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is not installed (scripts/setup.sh installs it)";

    addThreeSnipes();
    run("INSERT INTO Categories (Cat_Name, Cat_WatchCategory) VALUES ('Lamps', 1)");
    const QString lamps = value("SELECT Cat_Index FROM Categories WHERE Cat_Name = 'Lamps'").toString();
    frmAuctions* w = OpenAuctionsWindow();
    w->setGeometry(20, 40, 900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto* tree = w->findChild<QTreeWidget*>("tvwBaskets");
    auto* auctions = w->findChild<QTableView*>("lvwAuctions");
    ASSERT_TRUE(tree && auctions);

    // Another window of the program has the focus; the auctions window is behind it.
    QWidget other;
    other.setGeometry(960, 40, 240, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isActiveWindow(); }));

    const int row = w->AuctionRows()->RowOf({"1002", ""});
    ASSERT_GE(row, 0);
    const QPoint start =
        auctions->viewport()->mapToGlobal(auctions->visualRect(auctions->model()->index(row, 5)).center());
    QTreeWidgetItem* folder = FolderNode(tree, lamps + "CAT");
    ASSERT_TRUE(folder);
    const QPoint target = tree->viewport()->mapToGlobal(tree->visualItemRect(folder).center());
    const int step = auctions->rowHeight(row);

    QStringList script = QStringList{"mousemove"} + point(start) + QStringList{"sleep", "0.3", "mousedown", "1"};
    for (const QPoint& p : {start + QPoint(0, step), start + QPoint(0, 2 * step), (start + target) / 2, target})
        script += QStringList{"sleep", "0.2", "mousemove"} + point(p);
    script += QStringList{"sleep", "0.4", "mouseup", "1"};
    QProcess pointer;
    pointer.start(xdotool, script);
    ASSERT_TRUE(pointer.waitForStarted());
    const auto moved = [&] {
        return value("SELECT WAuc_Category FROM WatchAuctions WHERE WAuc_Item = '1002'").toString() == lamps;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return pointer.state() == QProcess::NotRunning && moved(); }, 20000));
    pointer.waitForFinished(5000);
    EXPECT_EQ(pointer.exitCode(), 0) << pointer.readAllStandardError().toStdString();

    EXPECT_TRUE(w->isActiveWindow());
    EXPECT_EQ(value("SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Category = " + lamps).toInt(), 1);
    // The motion started a drag: it selected no further rows.
    EXPECT_EQ(w->SelectedKeys("WatchAuction"), (QList<AuctionRowKey>{{"1002", ""}}));
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

} // namespace
