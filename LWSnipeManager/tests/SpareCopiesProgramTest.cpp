// The whole program ended while its data folder's disk was full and a bid's outcome was held in
// memory and in the spare copies outside it, then started again as a user may start it next:
// without the runtime folder (from su or ssh), through a link to the data folder, or from the
// folder moved to a bigger disk. The outcome reaches its row once, and a snipe the user then
// sets to watch again is bid at its moment, whatever the start after that finds.
#include "EarlierRunProgram.h"

#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/InstanceLock.h"
#include "tests/support/LockHolder.h"
#include "tests/support/UnusableFolder.h"

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <unistd.h>

namespace {

using LWSnipeManager::frmBrowser;
using LWSnipeManager::test::EarlierRunProgram;
namespace SendingMarks = LWParseEngine::SendingMarks;

class SpareCopiesProgram : public EarlierRunProgram {
protected:
    void SetUp() override {
        EarlierRunProgram::SetUp();
        runtime = home.sparePlace(QStringLiteral("runtime"));
        standard = home.sparePlace(QStringLiteral("run-user"));
        kept = home.sparePlace(QStringLiteral("var-tmp"));
        QDir().mkpath(standard);
    }
    void TearDown() override {
        dataFolderAt(home.path());
        EarlierRunProgram::TearDown();
    }
    // The runtime folder the next start has; empty for none.
    void runtimeFolder(const QString& folder) { lw::setSparePlacesForTesting(lw::SparePlaces{folder, standard, kept}); }
    static void dataFolderAt(const QString& folder) { qputenv("LOTWISE_HOME", QFile::encodeName(folder)); }
    // Runs the program until its snipe's bid has left and its outcome is held in memory only,
    // then ends it by a signal, which saves what it can: nothing, the disk being full.
    void endWithAnOutcomeHeld(SendingMarks::Held* held) {
        runProgram([&](frmBrowser& window) {
            ASSERT_NO_FATAL_FAILURE(holdAnOutcome(window, held));
            ::kill(::getpid(), SIGTERM);
            EXPECT_TRUE(lw::test::waitFor([&] { return window.IsUnloaded(); }));
        });
        full = false;
        disk->makeRoom();
        forgetBetweenRuns();
    }
    // The user sets the snipe to watch again, with a new maximum, on an auction that now ends
    // at `end`.
    void rearm(const QString& item, const QDateTime& end) {
        auto db = openDatabase();
        db->Execute(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING', Sni_SystemComments = NULL, "
                                   "Sni_MaximumBid = 30 WHERE Sni_Auction = ?"),
                    {item}, nullptr, lw::ado::adCmdText);
        db->Execute(QStringLiteral("UPDATE WatchAuctions SET WAuc_EndTime = ? WHERE WAuc_Item = ?"), {end, item},
                    nullptr, lw::ado::adCmdText);
        lw::test::FakeAuction auction;
        auction.item = item;
        auction.end = end;
        site.addAuction(auction);
    }

    // Every spare copy with what it holds.
    static QMap<QString, QByteArray> spareCopiesWithContent() {
        QMap<QString, QByteArray> content;
        for (const QString& folder : lw::spareFolders(lw::SpareUse::Search))
            for (const QString& name : QDir(folder).entryList({QStringLiteral("sending-*")}, QDir::Files)) {
                QFile file(QDir(folder).filePath(name));
                if (file.open(QIODevice::ReadOnly))
                    content.insert(file.fileName(), file.readAll());
            }
        return content;
    }

    QString runtime, standard, kept;
};

// Copies `from` with all it holds into `to`, then empties `from`.
bool moveTree(const QString& from, const QString& to) {
    QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir() ? !moveTree(entry.filePath(), target) || !QDir(entry.filePath()).removeRecursively()
                          : !QFile::copy(entry.filePath(), target) || !QFile::remove(entry.filePath()))
            return false;
    }
    return true;
}

} // namespace

TEST_F(SpareCopiesProgram, AnOutcomeHeldAsTheProgramEndedIsSettledOnceWhateverTheNextStartsFind) {
    if (!disk->mounted())
        GTEST_SKIP() << "no disk of its own to fill: " << disk->failure().toStdString();
    enum Way { RuntimeThenNone, OtherRuntimeThenNone, ThroughALink, Moved };
    const struct {
        Way way;
        const char* name;
    } cases[] = {
        {RuntimeThenNone, "the standard runtime folder, then none (su or ssh), then it again"},
        {OtherRuntimeThenNone, "a runtime folder of another name, then none, then it again"},
        {ThroughALink, "the data folder reached through a link, then by its own path, then the link"},
        {Moved, "the data folder moved to a bigger disk after the full one"}, // last: the settings go with it
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir elsewhere;
        const QString named = elsewhere.filePath(QStringLiteral("runtime"));
        const QString link = elsewhere.filePath(QStringLiteral("reached"));
        const QString bigger = elsewhere.filePath(QStringLiteral("bigger"));
        ASSERT_TRUE(QDir().mkpath(named));
        const lw::test::SnipeOnSite snipe = snipeIn(QString::number(6000 + ++n), 15);
        addSnipes({snipe});
        const int bidsBefore = bids();
        prompts.prompter.clear();

        // The first run, ended with the outcome held in the copies.
        const QString firstRuntime = c.way == RuntimeThenNone        ? standard
                                     : c.way == OtherRuntimeThenNone ? named
                                                                     : runtime;
        runtimeFolder(firstRuntime);
        if (c.way == ThroughALink) {
            ASSERT_TRUE(QFile::link(home.path(), link));
            dataFolderAt(link);
        }
        SendingMarks::Held held;
        ASSERT_NO_FATAL_FAILURE(endWithAnOutcomeHeld(&held));
        ASSERT_EQ(bids(), bidsBefore + 1);
        ASSERT_FALSE(spareCopies().isEmpty());

        // The next start finds the outcome: no second bid while the auction runs.
        if (c.way == RuntimeThenNone || c.way == OtherRuntimeThenNone)
            runtimeFolder(QString());
        else if (c.way == ThroughALink)
            dataFolderAt(home.path());
        else {
            ASSERT_TRUE(moveTree(home.path(), bigger));
            dataFolderAt(bigger);
        }
        runProgram([&](frmBrowser& window) { runUntil(window, snipe.end.addSecs(5)); });
        EXPECT_EQ(bids(), bidsBefore + 1);
        EXPECT_EQ(row(snipe.item).value(0), held.status);
        forgetBetweenRuns();

        // Set to watch again, it is bid at its moment by the start after that, its row untouched.
        const QDateTime end = site.siteTime().addSecs(75);
        const QDateTime moment = end.addSecs(-snipe.seconds);
        rearm(snipe.item, end);
        runtimeFolder(firstRuntime);
        if (c.way == ThroughALink)
            dataFolderAt(link);
        runProgram([&](frmBrowser& window) {
            EXPECT_EQ(row(snipe.item), (QStringList{QStringLiteral("WATCHING"), QString()}));
            runUntil(window, moment.addSecs(-3));
            EXPECT_EQ(bids(), bidsBefore + 1);
            runUntil(window, moment.addSecs(3));
            EXPECT_EQ(bids(), bidsBefore + 2);
            runUntil(window, end.addSecs(5));
        });
        EXPECT_EQ(bids(), bidsBefore + 2);
        EXPECT_EQ(row(snipe.item).value(0), QStringLiteral("SUCCESSFULLY SENT"));
        EXPECT_EQ(site.requests(QStringLiteral("AcceptBid")).last().value(QStringLiteral("maxbid")),
                  QStringLiteral("30.00"));
        EXPECT_TRUE(spareCopies().isEmpty()) << spareCopies().join(u' ').toStdString();
        forgetBetweenRuns();
        if (c.way != Moved)
            dataFolderAt(home.path());
    }
}

// The data folder copied whole (cp -a) after its run ended with a bid's outcome held in the spare
// copies, the copy started (the original still there, or still running): the copy is a folder of
// its own, which neither applies nor removes the original's copies, yet does not bid the snipe
// whose bid they hold: its row takes their outcome. The original's next start applies its copy
// once and does not bid again.
TEST_F(SpareCopiesProgram, ACopyOfTheDataFolderLeavesTheOriginalsOutcomeToTheOriginal) {
    if (!disk->mounted())
        GTEST_SKIP() << "no disk of its own to fill: " << disk->failure().toStdString();
    const struct {
        bool running;
        const char* name;
    } cases[] = {{false, "the original still there"}, {true, "the original still running, its lock held"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const lw::test::SnipeOnSite snipe = snipeIn(QString::number(8000 + ++n), 15);
        addSnipes({snipe});
        const int bidsBefore = bids();
        prompts.prompter.clear();
        runtimeFolder(runtime);
        SendingMarks::Held held;
        ASSERT_NO_FATAL_FAILURE(endWithAnOutcomeHeld(&held));
        ASSERT_EQ(bids(), bidsBefore + 1);

        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("copy"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), home.path(), copy}), 0);
        const QMap<QString, QByteArray> copies = spareCopiesWithContent();
        ASSERT_FALSE(copies.isEmpty());
        lw::test::LockHolder original;
        if (c.running) {
            ASSERT_TRUE(original.hold(lw::InstanceLock::mainProgramLockPath(home.path())));
        }
        dataFolderAt(copy);
        runProgram([&](frmBrowser& window) { runUntil(window, snipe.end.addSecs(5)); });
        forgetBetweenRuns();
        EXPECT_EQ(spareCopiesWithContent(), copies);
        EXPECT_EQ(bids(), bidsBefore + 1) << "the copy does not bid the snipe whose bid the original's copy holds";
        EXPECT_EQ(row(snipe.item).value(0), held.status);
        original.release();

        dataFolderAt(home.path());
        runProgram([&](frmBrowser& window) { runUntil(window, snipe.end.addSecs(5)); });
        forgetBetweenRuns();
        EXPECT_EQ(bids(), bidsBefore + 1) << "the original does not bid again";
        EXPECT_EQ(row(snipe.item).value(0), held.status);
        EXPECT_TRUE(spareCopies().isEmpty()) << spareCopies().join(u' ').toStdString();
    }
}

// The one folder for spare copies is not the user's own and private: the first bid that needs a
// copy says so in the status line and the log, naming the folder and why.
TEST_F(SpareCopiesProgram, ASpareFolderThatCannotBeUsedSaysSoInTheStatusLineAndTheLog) {
    if (!disk->mounted())
        GTEST_SKIP() << "no disk of its own to fill: " << disk->failure().toStdString();
    const QString folder = kept + QStringLiteral("/Lotwise-%1").arg(::getuid());
    const struct {
        const char* name;
        std::function<bool()> make;
        QString why;
    } cases[] = {
        {"a link", [&] { return lw::test::makeLinkedFolder(folder); },
         QStringLiteral("it is a link, not a folder of its own")},
        {"open to others", [&] { return lw::test::makeFolderOpenToOthers(folder); },
         QStringLiteral("other users may open it")},
    };
    // No runtime folder, as from su or ssh where the standard one is not there either.
    lw::setSparePlacesForTesting(lw::SparePlaces{QString(), home.sparePlace(QStringLiteral("none")), kept});
    static QStringList* log = nullptr;
    QStringList lines;
    log = &lines;
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (log)
                *log << text;
        });
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(kept).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(kept));
        ASSERT_TRUE(c.make());
        addSnipes({snipeIn(QString::number(7000 + ++n), 15)});
        lines.clear();
        QStringList statuses;
        SendingMarks::Held held;
        runProgram([&](frmBrowser& window) {
            QObject::connect(LWSnipeManager::Context().Linker()->events(), &LWTypeLibrary::cLinkerEvents::StatusChange,
                             &window, [&](QString& text, short&) { statuses << text; });
            ASSERT_NO_FATAL_FAILURE(holdAnOutcome(window, &held));
            ::kill(::getpid(), SIGTERM);
            EXPECT_TRUE(lw::test::waitFor([&] { return window.IsUnloaded(); }));
        });
        full = false;
        disk->makeRoom();
        forgetBetweenRuns();

        const QString told = SendingMarks::SpareRefusedText(folder, c.why, {});
        EXPECT_EQ(statuses.count(told), 1) << statuses.join(u'\n').toStdString();
        EXPECT_EQ(lines.count(told), 1) << lines.join(u'\n').toStdString();
    }
    qInstallMessageHandler(before);
    log = nullptr;
}
