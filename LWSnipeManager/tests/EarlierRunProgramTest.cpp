// What one run of the program did with a bid reaches the next start whole, however the first
// run ended, also when the data folder's disk is full.
#include "EarlierRunProgram.h"

#include "LWSnipeManager/HeldOutcomes.h"
#include "LWSnipeManager/RestartGate.h"
#include "LWSnipeManager/StartUpSequence.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/SaveFile.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/RecordingProgramStarter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <csignal>
#include <unistd.h>

namespace {

using LWSnipeManager::frmBrowser;
using LWSnipeManager::test::EarlierRunProgram;
namespace SendingMarks = LWParseEngine::SendingMarks;

// A one-item basket holds snipes on two auctions. The last run placed the bid on the first,
// and its success waited in the marks file (another program held the database) when that run
// ended. This start writes it into its row, and the basket counts it: the second snipe is
// cancelled and never bid.
TEST_F(EarlierRunProgram, ASuccessTheLastRunLeftWaitingCountsForItsBasketAtThisStart) {
    const lw::test::SnipeOnSite first = snipeIn(QStringLiteral("1001"), -5);
    const lw::test::SnipeOnSite second = snipeIn(QStringLiteral("1002"), 20);
    addSnipes({first, second}, 7);
    {
        auto db = openDatabase();
        SendingMarks::IsMarked(db, first.item, first.bidder); // makes the marks file
        lw::test::OtherProgram marks(SendingMarks::FileFor(database()));
        ASSERT_TRUE(marks.run("INSERT INTO Bids (Auction, Bidder, Run, MarkedAt, Seq, Status, Submitted, Comment) "
                              "VALUES ('1001', 'dave', 'a run that ended', '2026-06-01 17:59:40', 1, "
                              "'SUCCESSFULLY SENT', '2026-06-01 17:59:42', 'Snipe was sent perfectly.')"));
        db->Close();
        SendingMarks::ForgetForTesting();
    }

    runProgram([&](frmBrowser& window) {
        EXPECT_EQ(row(first.item).value(0), QStringLiteral("SUCCESSFULLY SENT"));
        // Cancelled by the basket update the start asked for, long before its moment.
        ASSERT_NO_FATAL_FAILURE(tick(window));
        EXPECT_EQ(row(second.item).value(0), QStringLiteral("CANCELLED"));
        runUntil(window, second.end.addSecs(5));
    });

    EXPECT_EQ(bids(), 0);
    EXPECT_EQ(row(second.item), (QStringList{QStringLiteral("CANCELLED"),
                                             QStringLiteral("Maximum number of allowed Snipes has been reached.")}));
}

// Started while its data folder's disk is full, the last run having ended cleanly (so the
// database must make its index anew to open): the start names the full disk, never advises
// deleting the database, and comes up once there is room again and the user chooses Retry.
TEST_F(EarlierRunProgram, AStartOnAFullDiskNamesItAndComesUpOnceThereIsRoom) {
    if (!disk->mounted())
        GTEST_SKIP() << disk->failure().toStdString();
    addSnipes({snipeIn(QStringLiteral("5001"), 600)});
    ASSERT_TRUE(disk->fill());
    prompts.prompter.onQuestion([&](const lw::test::PromptQuestion& q) {
        if (q.text.contains(QLatin1String("is full")))
            disk->makeRoom(); // the user frees room, then chooses Retry
    });
    prompts.prompter.answer(lw::PromptAnswer::Retry);

    runProgram([&](frmBrowser& window) { EXPECT_TRUE(window.IsShown()); });

    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.asked()[0].text, LWSnipeManager::DatabaseDiskFullText(database()));
    EXPECT_EQ(prompts.prompter.asked()[0].buttons, lw::PromptButtons::RetryCancel);
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("errlog.txt"))));
}

// The settings live on the full disk too. What cannot be saved says so in words (never the
// failure of a key, which tells the user nothing), and an end by a signal asks nothing.
TEST_F(EarlierRunProgram, SettingsThatCannotBeSavedOnAFullDiskSaySoAndASignalEndAsksNothing) {
    if (!disk->mounted())
        GTEST_SKIP() << "no disk of its own to fill: " << disk->failure().toStdString();
    const QString fullDisk =
        lw::fullDiskText(lw::configFolder()) + QStringLiteral(", so Lotwise could not save its settings.");
    enum End { Submit, CloseWindow, Signal };
    const struct {
        End end;
        const char* name;
    } cases[] = {{Submit, "Submit in the settings window"}, {CloseWindow, "the window's close"}, {Signal, "SIGTERM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.prompter.clear();
        runProgram([&](frmBrowser& window) {
            ASSERT_TRUE(disk->fill());
            switch (c.end) {
            case Submit: {
                window.findChild<QAction*>(QStringLiteral("mnuViewConfig"))->trigger();
                QWidget* settings = nullptr;
                ASSERT_TRUE(lw::test::waitFor([&] {
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->objectName() == QLatin1String("frmConfigMan") && w->isVisible())
                            settings = w;
                    return settings != nullptr;
                }));
                auto* sounds = settings->findChild<QAbstractButton*>(QStringLiteral("chkSounds"));
                ASSERT_TRUE(sounds);
                sounds->click();
                prompts.prompter.answer(lw::PromptAnswer::Ok);
                settings->findChild<QAbstractButton*>(QStringLiteral("cmdSubmit"))->click();
                EXPECT_TRUE(settings->isVisible()) << "the window stays, so the changes are not lost";
                disk->makeRoom();
                break;
            }
            case CloseWindow:
                // Moved, its place is stored as it closes.
                window.move(window.pos() + QPoint(30, 30));
                prompts.prompter.answer(lw::PromptAnswer::Ok);
                window.close();
                break;
            case Signal:
                ::kill(::getpid(), SIGTERM);
                break;
            }
            if (c.end != Submit) {
                EXPECT_TRUE(lw::test::waitFor([&] { return window.IsUnloaded(); }));
            }
        });
        disk->makeRoom();
        if (c.end == Signal) {
            EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.asked()[0].text.toStdString();
            continue;
        }
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        const QString told = prompts.prompter.asked()[0].text;
        EXPECT_TRUE(told.contains(fullDisk)) << told.toStdString();
        EXPECT_FALSE(told.contains(QLatin1String("registry"))) << told.toStdString();
        if (c.end == Submit) {
            EXPECT_TRUE(told.startsWith(QLatin1String("Not every setting could be saved."))) << told.toStdString();
        }
    }
}

// The disk fills as the bid form comes in, so the bid leaves with its mark in memory only, and
// its outcome waits in memory. The program ends, room comes back, and the next start writes
// that outcome into the row: one bid in all, however the first run ended. The user's own end
// says so first and offers to wait; an end by a signal or by the program's restart asks nothing.
TEST_F(EarlierRunProgram, AnOutcomeHeldInMemoryAsTheProgramEndsReachesItsRowAtTheNextStart) {
    if (!disk->mounted())
        GTEST_SKIP() << "no disk of its own to fill: " << disk->failure().toStdString();
    enum End { CloseMenu, CloseWindow, Signal, Restart, Waited };
    const struct {
        End end;
        const char* name;
    } cases[] = {{CloseMenu, "File, Close"},
                 {CloseWindow, "the window's close"},
                 {Signal, "SIGTERM"},
                 {Restart, "the program's own restart"},
                 {Waited, "File, Close, waiting until it is saved"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const lw::test::SnipeOnSite snipe = snipeIn(QString::number(3000 + ++n), 15);
        addSnipes({snipe});
        prompts.prompter.clear();
        const int bidsBefore = bids();
        lw::test::ScopedProgramStarter starter;
        SendingMarks::Held held;

        runProgram([&](frmBrowser& window) {
            ASSERT_NO_FATAL_FAILURE(holdAnOutcome(window, &held));
            EXPECT_EQ(held.auction, snipe.item);
            EXPECT_EQ(bids(), bidsBefore + 1);
            EXPECT_EQ(row(snipe.item).value(0), QStringLiteral("WATCHING"));

            switch (c.end) {
            case CloseMenu:
            case CloseWindow:
                // Then the settings, which have no room either, are said not to be saved.
                prompts.prompter.answer(lw::PromptAnswer::No).answer(lw::PromptAnswer::Ok);
                if (c.end == CloseMenu)
                    window.findChild<QAction*>(QStringLiteral("mnuCloseWindow"))->trigger();
                else
                    window.close();
                break;
            case Signal:
                ::kill(::getpid(), SIGTERM);
                break;
            case Restart:
                prompts.prompter.answer(lw::PromptAnswer::Ok); // the settings not saved
                LWSnipeManager::Context().Linker()->RestartRequested();
                // Postponed while the snipe's row still reads "WATCHING" in its auction's last
                // minute; it goes once the auction has ended.
                runUntil(window, snipe.end.addMSecs(LWSnipeManager::RestartRetryMs + 5000));
                break;
            case Waited:
                prompts.prompter.answer(lw::PromptAnswer::Yes);
                window.findChild<QAction*>(QStringLiteral("mnuCloseWindow"))->trigger();
                EXPECT_FALSE(window.IsUnloaded());
                full = false;
                disk->makeRoom();
                for (int i = 0; i < 3 && !window.IsUnloaded(); ++i)
                    tick(window);
                break;
            }
            EXPECT_TRUE(lw::test::waitFor([&] { return window.IsUnloaded(); }));
        });
        full = false;
        disk->makeRoom();
        const bool asked = c.end == CloseMenu || c.end == CloseWindow || c.end == Waited;
        for (size_t i = asked ? 1 : 0; i < prompts.prompter.asked().size(); ++i)
            EXPECT_TRUE(prompts.prompter.asked()[i].text.contains(lw::fullDiskText(lw::configFolder())))
                << prompts.prompter.asked()[i].text.toStdString();
        ASSERT_GE(prompts.prompter.asked().size(), asked ? 1u : 0u);
        if (asked) {
            const QString question = prompts.prompter.asked()[0].text;
            EXPECT_TRUE(
                question.contains(QStringLiteral("the bid of dave on auction %1 (%2)").arg(snipe.item, held.status)))
                << question.toStdString();
            EXPECT_TRUE(question.contains(QLatin1String("database or disk is full"))) << question.toStdString();
            EXPECT_EQ(prompts.prompter.asked()[0].buttons, lw::PromptButtons::YesNo);
        }
        EXPECT_EQ(starter.starter.starts.size(), c.end == Restart ? 1u : 0u);
        EXPECT_EQ(spareCopies().isEmpty(), c.end == Waited) << spareCopies().join(u' ').toStdString();
        forgetBetweenRuns();

        runProgram([&](frmBrowser& window) {
            // Ticks in which a snipe still watching would be bid again while its auction runs.
            for (int i = 0; i < 4; ++i)
                tick(window);
        });
        EXPECT_EQ(bids(), bidsBefore + 1);
        EXPECT_EQ(row(snipe.item).value(0), held.status);
        EXPECT_NE(held.status, QStringLiteral("WATCHING"));
        EXPECT_TRUE(spareCopies().isEmpty()) << spareCopies().join(u' ').toStdString();
        forgetBetweenRuns();
    }
}

} // namespace
