// The program itself, in a process of its own, on a desktop with a window manager (openbox on a
// 1600x1000 virtual X server, scripts/xvfb-test.sh --wm), against the fake site, which holds
// the answer to a bid until the test lets it go. The user ends the program while the answer is
// still to come, as a user does: the window's close (Alt+F4), File, Close, or the tray's
// "Close Lotwise". The answer comes while the close question is on screen. Pictures of the
// desktop are left beside the test.
#include "platform/Secrets.h"
#include "platform/ado/Connection.h"
#include "tests/support/FakeSite.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/SiteHosts.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <iostream>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <xcb/xcb.h>

namespace {

constexpr int StartMs = 120000; // the program's start on a loaded machine, its web engine included
constexpr int XEventWaitMs = 30000;

// The X server's view of the program's windows, as the window manager manages them.
class Desktop {
public:
    Desktop() {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            m_x = x11->connection();
    }
    bool ok() const { return m_x != nullptr; }
    // The program's boxes (dialogs) the window manager shows now, and its other windows.
    struct Windows {
        QList<quint32> boxes;
        QList<quint32> others;
    };
    Windows of(qint64 pid) {
        Windows found;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        const xcb_atom_t dialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
        for (const quint32 window : values(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
            const QList<quint32> pids = values(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
            if (pids.isEmpty() || pids.first() != quint32(pid))
                continue;
            (values(window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM).contains(dialog) ? found.boxes : found.others)
                << window;
        }
        return found;
    }
    // Whether a menu of the program is open: a window of its own on the screen that no window
    // manager handles (override-redirect), as popups are.
    bool menuOpen(qint64 pid) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        auto* tree = xcb_query_tree_reply(m_x, xcb_query_tree(m_x, root), nullptr);
        if (!tree)
            return false;
        bool open = false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !open; ++i) {
            const QList<quint32> pids = values(children[i], atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
            if (pids.isEmpty() || pids.first() != quint32(pid))
                continue;
            auto* attributes =
                xcb_get_window_attributes_reply(m_x, xcb_get_window_attributes(m_x, children[i]), nullptr);
            open = attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
        }
        free(tree);
        return open;
    }
    // Whether the box shows on the screen as drawn: its warning sign is there.
    bool drawn(quint32 box) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        auto* geometry = xcb_get_geometry_reply(m_x, xcb_get_geometry(m_x, box), nullptr);
        auto* at = xcb_translate_coordinates_reply(m_x, xcb_translate_coordinates(m_x, box, root, 0, 0), nullptr);
        QImage shown;
        if (geometry && at)
            shown = QGuiApplication::primaryScreen()
                        ->grabWindow(0, at->dst_x, at->dst_y, geometry->width, geometry->height)
                        .toImage();
        free(geometry);
        free(at);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width() / 4; ++x)
                if (const QColor c = shown.pixelColor(x, y); c.red() > 200 && c.green() > 160 && c.blue() < 100)
                    return true;
        return false;
    }
    // A picture of the whole desktop, kept beside the test.
    static void picture(const QString& file) {
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(file)) << file.toStdString();
    }

private:
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(m_x, xcb_intern_atom(m_x, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }
    QList<quint32> values(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        QList<quint32> list;
        auto* reply = xcb_get_property_reply(m_x, xcb_get_property(m_x, 0, window, property, type, 0, 1024), nullptr);
        if (reply && reply->format == 32) {
            const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                list << v[i];
        }
        free(reply);
        return list;
    }
    xcb_connection_t* m_x = nullptr;
};

bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

// A tray on the screen's top left (trayer), for as long as it lives.
class Tray {
public:
    Tray() {
        m_tray.start(QStandardPaths::findExecutable(QStringLiteral("trayer")),
                     QStringLiteral("--edge top --align left --widthtype pixel --width 32 --heighttype pixel --height "
                                    "32 --SetDockType false --transparent false")
                         .split(u' '));
    }
    ~Tray() {
        m_tray.terminate();
        if (!m_tray.waitForFinished(5000))
            m_tray.kill();
    }
    bool started() { return m_tray.waitForStarted(5000); }

private:
    QProcess m_tray;
};

class CloseQuestionOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"xdotool", "trayer"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_FAIL() << tool << " is needed (scripts/setup.sh installs it)";
        ASSERT_TRUE(desktop.ok()) << "not on an X server";
        lw::test::FakeFault held;
        held.kind = lw::test::FakeFault::Held;
        site.setFault(QStringLiteral("AcceptBid"), held);
        ASSERT_TRUE(site.listen());
        lw::test::PointSiteHostsAt(site);
        LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), QStringLiteral("AlwaysConnected"),
                                    QStringLiteral("True"));
        // Nothing beyond this machine: no update check at the start.
        LWTypeLibrary::LWSetSetting(QStringLiteral("GenProcesses"), QStringLiteral("UpdateNone"),
                                    QStringLiteral("TRUE"));
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }
    // Snipes of one account, each on an auction of its own, all due now.
    void addSnipesDueNow(const QStringList& items) {
        auto db = lw::test::openFreshDatabase(database());
        db->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('testbidder', ?)"),
                    {lw::protectSecret(QStringLiteral("secret"))}, nullptr, lw::ado::adCmdText);
        site.setAccount(QStringLiteral("testbidder"), QStringLiteral("secret"));
        const QDateTime end = site.siteTime().addSecs(240);
        for (const QString& item : items) {
            lw::test::FakeAuction auction;
            auction.item = item;
            auction.end = end;
            site.addAuction(auction);
            db->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime) VALUES (?, ?)"),
                        {item, end}, nullptr, lw::ado::adCmdText);
            db->Execute(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_SnipeTime) "
                                       "VALUES (?, 'testbidder', 20, 300)"),
                        {item}, nullptr, lw::ado::adCmdText);
        }
        db->Close();
    }
    QString database() const { return home.file(QStringLiteral("database.mdb")); }
    // The snipe's status, read as another program reads it.
    QString status(const QString& item) const {
        QString value;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 1000);
            sqlite3_stmt* query = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT Sni_Status FROM Snipes WHERE Sni_Auction = ?", -1, &query, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_text(query, 1, item.toUtf8().constData(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(query) == SQLITE_ROW)
                    value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
                sqlite3_finalize(query);
            }
        }
        sqlite3_close(db);
        return value;
    }
    // The program as the launcher starts it, on this X server.
    bool start(const QString& mode) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOTWISE_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.sparePlace(QStringLiteral("runtime")));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(LW_BIN_DIR "/main"), {mode});
        return program.waitForStarted(10000) && lw::test::waitFor(
                                                    [&] {
                                                        output += program.readAllStandardOutput();
                                                        return output.contains("Lotwise is running:");
                                                    },
                                                    StartMs);
    }
    bool waitForBoxes(int count) {
        return lw::test::waitFor([&] { return desktop.of(program.processId()).boxes.size() == count; }, XEventWaitMs);
    }

    lw::test::TempHome home;
    lw::test::FakeSite site;
    Desktop desktop;
    QProcess program;
    QByteArray output;
};

enum class End { WindowClose, FileClose, TrayClose };

struct Case {
    End end;
    int bids; // on their way as the user ends the program; their answers come one by one
    const char* name;
    const char* picture;
};

class TheAnswerComes : public CloseQuestionOnTheDesktop, public ::testing::WithParamInterface<Case> {};

// The question is on screen when an answer comes and is saved: the box closes by itself and,
// with nothing left to ask, the program ends (exit 0), the row holding the answer. With a
// second bid still on its way, the question is put anew (a box of its own, naming that bid),
// and it too closes once that answer is saved.
TEST_P(TheAnswerComes, AndTheCloseQuestionClosesOrIsPutAnew) {
    const Case c = GetParam();
    SCOPED_TRACE(c.name);
    QStringList items;
    for (int i = 1; i <= c.bids; ++i)
        items << QString::number(8100 + i);
    addSnipesDueNow(items);
    std::unique_ptr<Tray> tray;
    if (c.end == End::TrayClose) {
        tray = std::make_unique<Tray>();
        ASSERT_TRUE(tray->started());
    }
    ASSERT_TRUE(start(c.end == End::TrayClose ? QStringLiteral("SLEEP") : QStringLiteral("RUN")))
        << program.readAllStandardError().toStdString();
    const qint64 pid = program.processId();
    ASSERT_TRUE(lw::test::waitFor([&] { return site.heldCount() == c.bids; }, StartMs))
        << "the bids' confirmations did not leave";

    switch (c.end) {
    case End::WindowClose:
    case End::FileClose: {
        QList<quint32> windows;
        ASSERT_TRUE(lw::test::waitFor([&] { return !(windows = desktop.of(pid).others).isEmpty(); }, XEventWaitMs));
        const QString window = QString::number(windows.first());
        ASSERT_TRUE(xdotool({"windowactivate", "--sync", window}));
        if (c.end == End::WindowClose) {
            ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "alt+F4"}));
        } else {
            // The File menu's last item is Close.
            ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "alt+f"}));
            ASSERT_TRUE(lw::test::waitFor([&] { return desktop.menuOpen(pid); }, XEventWaitMs));
            ASSERT_TRUE(xdotool({"key", "Up", "Return"}));
        }
        break;
    }
    case End::TrayClose: {
        // The icon clicked with the right button opens the tray's menu; its last item is Close Lotwise.
        QProcess find;
        find.start(QStringLiteral("xdotool"),
                   QStringLiteral("search --sync --onlyvisible --class trayer getwindowgeometry --shell").split(u' '));
        ASSERT_TRUE(find.waitForFinished(XEventWaitMs));
        QHash<QString, int> at;
        for (const QByteArray& line : find.readAllStandardOutput().split('\n'))
            if (const QList<QByteArray> pair = line.split('='); pair.size() == 2)
                at.insert(QString::fromLatin1(pair[0]), pair[1].toInt());
        ASSERT_TRUE(at.contains(QStringLiteral("WIDTH"))) << "the tray is not on the screen";
        ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(at.value("X") + at.value("WIDTH") / 2),
                             QString::number(at.value("Y") + at.value("HEIGHT") / 2), "click", "3"}));
        ASSERT_TRUE(lw::test::waitFor([&] { return desktop.menuOpen(pid); }, XEventWaitMs));
        ASSERT_TRUE(xdotool({"key", "Up", "Return"}));
        break;
    }
    }
    ASSERT_TRUE(waitForBoxes(1)) << "the close question did not come";
    quint32 asked = desktop.of(pid).boxes.first();
    ASSERT_TRUE(lw::test::waitFor([&] { return desktop.drawn(asked); }, XEventWaitMs));
    Desktop::picture(QStringLiteral("%1-asked.png").arg(QLatin1String(c.picture)));

    const auto saved = [&] {
        return int(std::count_if(items.cbegin(), items.cend(), [&](const QString& item) {
            return status(item) == QLatin1String("SUCCESSFULLY SENT");
        }));
    };
    for (int answered = 1; answered <= c.bids; ++answered) {
        SCOPED_TRACE("answer " + std::to_string(answered));
        ASSERT_EQ(site.releaseHeld(1), 1);
        ASSERT_TRUE(lw::test::waitFor([&] { return saved() == answered; }, XEventWaitMs)) << "the answer was not saved";
        QElapsedTimer sinceSaved;
        sinceSaved.start();
        ASSERT_TRUE(lw::test::waitFor(
            [&] {
                const QList<quint32> boxes = desktop.of(pid).boxes;
                return program.state() == QProcess::NotRunning || boxes.isEmpty() || boxes.first() != asked;
            },
            XEventWaitMs));
        // For the record: how long the question outlived its subject.
        std::cout << "The box went " << sinceSaved.elapsed() << " ms after the answer was seen saved\n";
        if (answered < c.bids) {
            // Put anew: the box it was is gone, another asks about the bid still on its way.
            ASSERT_TRUE(lw::test::waitFor(
                [&] {
                    const QList<quint32> boxes = desktop.of(pid).boxes;
                    return boxes.size() == 1 && boxes.first() != asked && desktop.drawn(boxes.first());
                },
                XEventWaitMs))
                << "the question was not put anew";
            asked = desktop.of(pid).boxes.first();
            Desktop::picture(QStringLiteral("%1-put-anew.png").arg(QLatin1String(c.picture)));
            EXPECT_EQ(program.state(), QProcess::Running);
        }
    }
    // Nothing left to ask: the box goes, and the program ends.
    EXPECT_TRUE(program.state() == QProcess::NotRunning || waitForBoxes(0)) << "the question outlived its subject";
    ASSERT_TRUE(lw::test::waitFor([&] { return program.state() == QProcess::NotRunning; }, XEventWaitMs))
        << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(site.requests(QStringLiteral("AcceptBid")).size(), c.bids);
    for (const QString& item : items)
        EXPECT_EQ(status(item), QStringLiteral("SUCCESSFULLY SENT")) << item.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ends, TheAnswerComes,
                         ::testing::Values(Case{End::WindowClose, 1, "the window's close", "close-question-window"},
                                           Case{End::FileClose, 1, "File, Close", "close-question-file-menu"},
                                           Case{End::TrayClose, 1, "the tray's Close Lotwise", "close-question-tray"},
                                           Case{End::WindowClose, 2, "the window's close, two bids on their way",
                                                "close-question-two-bids"}),
                         [](const ::testing::TestParamInfo<Case>& each) {
                             switch (each.param.end) {
                             case End::WindowClose:
                                 return std::string(each.param.bids > 1 ? "WindowCloseTwoBids" : "WindowClose");
                             case End::FileClose:
                                 return std::string("FileClose");
                             case End::TrayClose:
                                 return std::string("TrayClose");
                             }
                             return std::string();
                         });

} // namespace
