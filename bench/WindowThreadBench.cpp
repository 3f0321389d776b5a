// What the user does in the main program against its window's thread, where the snipe check
// runs: how long Settings Submit, the opening of a data view and the restore from the tray
// hold that thread at one go (target under 300 ms each), and how late the scheduler's tick
// comes when it falls due while each runs (a primary process beside the snipe check notes when
// the tick runs it).
//
// The whole program runs in this process with its components and plug-ins, against the fake
// site, over a database of a user's size (an account, 300 watched auctions with a snipe each,
// or as many as asked).
//
//   QT_QPA_PLATFORM=offscreen build/bench/window_thread_bench [rounds [auctions]]
//   scripts/xvfb-test.sh --wm build/bench/window_thread_bench [rounds [auctions]]   # web engine too
//
// Each operation runs `rounds` times (default 5), started 20 ms before a tick is due; the
// figures are the median and the worst of the rounds.
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/mMain.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWSnipeManager/SleepMode.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/Program.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWSnipeManager/ui/WebEngineBrowser.h"
#include "LWSnipeManager/ui/frmBrowser.h"
#include "LWSnipeManager/ui/frmConfigMan.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWViewManager/ui/RecordViewer.h"
#include "LWViewManager/ui/frmDataView.h"
#include "platform/Folders.h"
#include "platform/ado/Connection.h"
#include "tests/support/FakeSite.h"
#include "tests/support/SiteHosts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using LWSnipeManager::frmBrowser;

QElapsedTimer& steady() {
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}

// Runs the event loop until `done` holds or `ms` have passed.
bool runUntil(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer waited;
    waited.start();
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The longest stretch in which the window's thread ran no event: a timer that wants to run
// every 2 ms notes the gaps between its runs.
class TurnWatch {
public:
    TurnWatch() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = steady().nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start() {
        m_longest = 0;
        m_last = steady().nsecsElapsed();
        m_timer.start(2);
    }
    double stopMs() {
        m_timer.stop();
        m_longest = std::max(m_longest, steady().nsecsElapsed() - m_last);
        return m_longest / 1e6;
    }

private:
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// A primary process: the scheduler runs it on every tick, as it runs the snipe check.
class TickNote : public LWTypeLibrary::IProcess {
public:
    void Execute() override { ticks.push_back(steady().nsecsElapsed()); }
    void Cancel() override {}
    QString Key() const override { return QStringLiteral("BENCHTICK"); }
    QString Subject() const override { return LWTypeLibrary::PrimaryProcessesSubject; }
    QString Description() const override { return QStringLiteral("Notes the tick."); }
    QString Name() const override { return QStringLiteral("Tick note"); }
    std::vector<qint64> ticks;
};

// Offscreen, where the web engine does not run: a browser that shows nothing.
class PlainBrowser : public LWSnipeManager::WebBrowser {
public:
    explicit PlainBrowser(QWidget* parent) : m_widget(new QWidget(parent)) {}
    QWidget* widget() override { return m_widget; }
    void Navigate(const QString& url) override { m_location = url; }
    void ShowHtml(const QString&, const QUrl&) override {}
    void GoBack() override {}
    void GoForward() override {}
    void Stop() override {}
    void Refresh() override {}
    QString LocationURL() const override { return m_location; }
    void PageText(std::function<void(const QString&)> done) override { done(QString()); }

private:
    QWidget* m_widget;
    QString m_location;
};

// A desktop with a tray.
struct TrayThere : LWSnipeManager::TraySeam {
    bool IsAvailable() const override { return true; }
    void ShowIcon(bool, const QString&, bool, bool) override {}
    void RemoveIcon() override {}
};

struct Figures {
    std::vector<double> holdMs, wallMs, tickLateMs;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Runs `operation` (which returns once it has started what it does) and waits until `done`,
// starting 20 ms before the next tick is due; notes the longest hold, the time to done and how
// late that tick came.
void measure(TickNote& tick, Figures& figures, const std::function<void()>& operation,
             const std::function<bool()>& done) {
    const size_t before = tick.ticks.size();
    runUntil([&] { return tick.ticks.size() > before; }, 10000);
    const qint64 last = tick.ticks.back();
    const qint64 due = last + qint64(LWProcessManager::ProcessManagerCore::TickMs) * 1000000;
    runUntil([&] { return steady().nsecsElapsed() >= due - 20000000; }, 10000);
    const size_t counted = tick.ticks.size();
    TurnWatch watch;
    watch.start();
    QElapsedTimer wall;
    wall.start();
    operation();
    runUntil(done);
    const double wallMs = wall.nsecsElapsed() / 1e6;
    runUntil([&] { return tick.ticks.size() > counted; }, 10000);
    figures.holdMs.push_back(watch.stopMs());
    figures.wallMs.push_back(wallMs);
    figures.tickLateMs.push_back(tick.ticks.size() > counted ? (tick.ticks[counted] - due) / 1e6 : -1);
}

void report(const char* what, const Figures& f) {
    std::printf("%-34s hold median %7.1f ms  worst %7.1f ms | done after %7.1f ms | tick late median %6.1f ms  "
                "worst %6.1f ms\n",
                what, median(f.holdMs), worst(f.holdMs), median(f.wallMs), median(f.tickLateMs), worst(f.tickLateMs));
}

int g_rows = 300;

void fillDatabase() {
    const auto db = LWSnipeManager::Context().Connection();
    db->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('dave', 'x')"), {}, nullptr,
                lw::ado::adCmdText);
    db->Execute(QStringLiteral("BEGIN"), {}, nullptr, lw::ado::adCmdText);
    for (int i = 0; i < g_rows; ++i) {
        const QString item = QString::number(2000000 + i);
        db->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_Seller, WAuc_EndTime, "
                                   "WAuc_Price, WAuc_Bids) VALUES (?, ?, 'seller1', '2030-01-01 12:00:00', 12.5, 3)"),
                    {item, QStringLiteral("Brass desk lamp with a green shade, number %1").arg(i)}, nullptr,
                    lw::ado::adCmdText);
        db->Execute(
            QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES (?, 'dave', 40)"),
            {item}, nullptr, lw::ado::adCmdText);
    }
    db->Execute(QStringLiteral("COMMIT"), {}, nullptr, lw::ado::adCmdText);
}

void click(QWidget* button) {
    const QPointF at = QRectF(button->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, {}, {});
    QApplication::sendEvent(button, &release);
}

void runRounds(frmBrowser& window, int rounds) {
    auto tick = std::make_shared<TickNote>();
    window.Scheduler()->Add(tick);
    fillDatabase();

    Figures submit;
    for (int i = 0; i < rounds; ++i) {
        LWSnipeManager::shellCommands().showSettings();
        auto* settings = dynamic_cast<LWSnipeManager::frmConfigMan*>(LWSnipeManager::gConfigManager.get());
        QPointer<QWidget> shown = settings ? settings->Window() : nullptr;
        if (!shown || !runUntil([&] { return shown->isVisible(); }))
            return;
        auto* button = shown->findChild<QPushButton*>(QStringLiteral("cmdSubmit"));
        measure(
            *tick, submit, [&] { click(button); }, [&] { return !shown || !shown->isVisible(); });
    }
    report("Settings Submit", submit);

    Figures view;
    auto* viewer = window.findChild<LWViewManager::RecordViewer*>();
    for (int i = 0; i < rounds && viewer; ++i) {
        QPointer<LWViewManager::frmDataView> opened;
        measure(
            *tick, view, [&] { opened = viewer->OpenNode(QStringLiteral("SNIPESALL")); },
            [&] {
                return opened && opened->isVisible() &&
                       opened->PanelText(2).startsWith(QString::number(g_rows) + QLatin1String(" Records"));
            });
        if (opened)
            opened->close();
        runUntil([&] { return !opened; }, 2000);
    }
    report("Opening a data view", view);

    window.SetTray(std::make_unique<TrayThere>());
    for (const bool maximised : {false, true}) {
        Figures restore;
        if (maximised) {
            window.showMaximized();
            runUntil([&] { return window.isMaximized(); }, 5000);
        }
        for (int i = 0; i < rounds; ++i) {
            window.mnuSleep_Click();
            runUntil([&] { return !window.isVisible(); });
            measure(
                *tick, restore, [&] { window.Sleeper().mnuRestore_Click(); },
                [&] {
                    return window.isVisible() && window.Sleeper().state() == LWSnipeManager::frmSleep::State::Awake &&
                           (!maximised || window.isMaximized());
                });
        }
        report(maximised ? "Restore from the tray, maximised" : "Restore from the tray", restore);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir home;
    qputenv("LOTWISE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    g_rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : g_rows;

    lw::setProgramFolderForTesting(QStringLiteral(LW_BIN_DIR));
    lw::test::FakeSite site;
    if (!site.listen()) {
        std::fprintf(stderr, "the fake site could not listen\n");
        return 1;
    }
    lw::test::PointSiteHostsAt(site);
    LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), QStringLiteral("AlwaysConnected"),
                                QStringLiteral("True"));
    LWTypeLibrary::LWSetSetting(QStringLiteral("GenProcesses"), QStringLiteral("UpdateNone"), QStringLiteral("TRUE"));

    LWSnipeManager::ProgramParts parts;
    const bool webEngine = QGuiApplication::platformName() == QLatin1String("xcb");
    if (webEngine)
        parts.browser = &LWSnipeManager::WebEngineBrowser::create;
    else
        parts.browser = [](QWidget* parent) {
            return std::unique_ptr<LWSnipeManager::WebBrowser>(new PlainBrowser(parent));
        };
    std::printf("%s, %d rounds, %d auctions\n",
                webEngine ? "X server, with the web engine" : "offscreen, without the web engine", rounds, g_rows);

    bool ran = false;
    QTimer started;
    QObject::connect(&started, &QTimer::timeout, [&] {
        frmBrowser* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<frmBrowser*>(widget))
                window = w;
        if (ran || !window || !window->IsShown() || QThread::currentThread()->loopLevel() < 1)
            return;
        ran = true;
        started.stop();
        runRounds(*window, rounds);
        window->close();
    });
    started.start(20);
    return LWSnipeManager::RunMain(app, {QStringLiteral("RUN")}, std::move(parts));
}
