// The program ended while a bid's confirmation is on its way: a user's own end waits for the
// site's answer or asks first, and an end that could not wait (a kill) is told on screen at
// the next start, naming the auction, whether that start shows the window or sleeps.
#include "HeldAnswerProgram.h"
#include "FakeTray.h"
#include "MainRun.h"

#include "LWSnipeManager/HeldOutcomes.h"
#include "LWSnipeManager/RestartGate.h"
#include "LWSnipeManager/ui/StatusManager.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/PromptEnding.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/RecordingProgramStarter.h"

#include <QAction>
#include <QLabel>
#include <csignal>
#include <unistd.h>

namespace {

using LWSnipeManager::frmBrowser;
namespace SendingMarks = LWParseEngine::SendingMarks;

class BidOnItsWay : public LWSnipeManager::test::HeldAnswerProgram {
protected:
    // The row once the answer the site held has reached it.
    QString answerNow(const QString& item) {
        EXPECT_EQ(site.releaseHeld(), 1);
        EXPECT_TRUE(lw::test::waitFor([&] { return row(item).value(0) != QLatin1String("WATCHING"); }));
        return row(item).value(0);
    }
    static bool said(frmBrowser& window, const QString& status) {
        return window.StatusWindow()->Status().contains(status);
    }
    static QString toldOf(const lw::test::SnipeOnSite& snipe) {
        return LWSnipeManager::UnknownOutcomesText({{snipe.item, snipe.bidder, QStringLiteral("ERROR SENDING"),
                                                     QDateTime(), SendingMarks::InterruptedComment()}});
    }
    // A start after the run that ended with the bid of `snipe` on its way: the user is told
    // of it in a box, once; its row says the outcome is unknown, and no bid leaves again
    // while its auction runs.
    void expectToldAtTheNextStart(const lw::test::SnipeOnSite& snipe, const QString& mode, int bidsBefore) {
        forgetBetweenRuns();
        prompts.prompter.clear();
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        runProgram({mode}, [&](frmBrowser& window) {
            ASSERT_TRUE(lw::test::waitFor([&] { return !prompts.prompter.asked().empty(); }));
            for (int i = 0; i < 4; ++i)
                ASSERT_NO_FATAL_FAILURE(tick(window));
        });
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(prompts.prompter.asked()[0].text, toldOf(snipe));
        EXPECT_EQ(prompts.prompter.asked()[0].icon, lw::PromptIcon::Warning);
        EXPECT_EQ(row(snipe.item), (QStringList{QStringLiteral("ERROR SENDING"), SendingMarks::InterruptedComment()}));
        EXPECT_EQ(bids(), bidsBefore);
    }
    // A run that ends with the bid of `snipe` on its way: the user closes it and does not wait.
    void endWithTheBidOnItsWay() {
        prompts.prompter.clear();
        prompts.prompter.answer(lw::PromptAnswer::No);
        runProgram([&](frmBrowser& window) {
            ASSERT_NO_FATAL_FAILURE(tickUntilTheConfirmationLeft(window));
            window.close();
            EXPECT_TRUE(window.IsUnloaded());
        });
        site.releaseHeld(); // to a program that has gone
        forgetBetweenRuns();
    }
    // Lets the held answer come, and waits until it has been judged: in its row, or held in
    // memory when neither the database nor the file takes it.
    void answerComes(const QString& item) {
        EXPECT_EQ(site.releaseHeld(), 1);
        EXPECT_TRUE(lw::test::waitFor([&] {
            return row(item).value(0) != QLatin1String("WATCHING") ||
                   (SendingMarks::HeldOnlyInMemory().size() == 1 &&
                    !SendingMarks::HeldOnlyInMemory()[0].status.isEmpty());
        }));
    }
    static QString statusLine(frmBrowser& window) {
        return window.findChild<QLabel*>(QStringLiteral("StatusText"))->text();
    }
};

// The site answers 10 s after the confirmation left; the user ends the program 3 s after it
// left. Each of the user's own ends asks, naming the auction: Yes keeps the program until
// the answer is saved in the row (one bid in all), No ends it at once and the next start
// tells of the bid. The program's own restart asks nobody and waits for the answer even
// once the auction has ended. An answer that does not come holds the end no longer than a
// silent site is given.
TEST_F(BidOnItsWay, AUsersEndWaitsForTheAnswerOrAsksFirst) {
    enum End { FileClose, WindowClose, TrayClose, Restart };
    enum Answer { Yes, No, Never };
    const struct {
        End end;
        Answer answer;
        const char* name;
    } cases[] = {{FileClose, Yes, "File, Close, waiting"},
                 {WindowClose, No, "the window's close, not waiting"},
                 {TrayClose, Yes, "the tray's close, waiting"},
                 {FileClose, Never, "File, Close, waiting for an answer that never comes"},
                 {Restart, Yes, "the program's own restart"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const lw::test::SnipeOnSite snipe = snipeIn(QString::number(6000 + ++n), -5);
        addSnipes({snipe});
        prompts.prompter.clear();
        const int bidsBefore = bids();
        lw::test::ScopedProgramStarter starter;

        runProgram([&](frmBrowser& window) {
            ASSERT_NO_FATAL_FAILURE(tickUntilTheConfirmationLeft(window));
            EXPECT_EQ(bids(), bidsBefore + 1);
            time.clock.advance(3000);

            if (c.end == Restart) {
                LWSnipeManager::Context().Linker()->RestartRequested();
                // Past the auction's end, when a snipe due no longer holds the restart back.
                time.clock.advance(site.siteTime().msecsTo(snipe.end) + LWSnipeManager::RestartRetryMs);
                EXPECT_FALSE(window.IsUnloaded());
                EXPECT_TRUE(said(window, QStringLiteral("Restart postponed: the site has not yet answered the bid on "
                                                        "auction %1.  Lotwise restarts once the answer has come.")
                                             .arg(snipe.item)));
                EXPECT_EQ(answerNow(snipe.item), QStringLiteral("SUCCESSFULLY SENT"));
                time.clock.advance(LWSnipeManager::RestartRetryMs);
                EXPECT_TRUE(window.IsUnloaded());
                return;
            }
            prompts.prompter.answer(c.answer == No ? lw::PromptAnswer::No : lw::PromptAnswer::Yes);
            if (c.end == FileClose) {
                window.findChild<QAction*>(QStringLiteral("mnuCloseWindow"))->trigger();
            } else if (c.end == WindowClose) {
                window.close();
            } else {
                window.SetTray(std::make_unique<LWSnipeManager::test::FakeTray>());
                window.mnuSleep_Click();
                window.Sleeper().mnuClose_Click();
            }
            ASSERT_EQ(prompts.prompter.asked().size(), 1u);
            if (c.answer == No) {
                EXPECT_TRUE(window.IsUnloaded());
                return;
            }
            EXPECT_FALSE(window.IsUnloaded());
            EXPECT_TRUE(lw::test::waitFor([&] { return window.isVisible(); })) << "the window shows why it waits";
            EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("StatusText"))->text(), LWSnipeManager::EndWaitsText());
            time.clock.advance(7000); // the site's answer is due now
            EXPECT_FALSE(window.IsUnloaded());
            if (c.answer == Never) {
                time.clock.advance(LWSnipeManager::AnswerWaitSeconds * 1000 - 10000 - 1000);
                EXPECT_FALSE(window.IsUnloaded());
                time.clock.advance(1000 + LWSnipeManager::EndWaitRetryMs);
                EXPECT_TRUE(window.IsUnloaded());
                return;
            }
            EXPECT_EQ(answerNow(snipe.item), QStringLiteral("SUCCESSFULLY SENT"));
            time.clock.advance(LWSnipeManager::EndWaitRetryMs);
            EXPECT_TRUE(window.IsUnloaded());
            EXPECT_EQ(prompts.prompter.asked().size(), 1u);
        });

        if (c.end == Restart) {
            EXPECT_TRUE(prompts.prompter.asked().empty());
            EXPECT_EQ(starter.starter.starts.size(), 1u);
        } else {
            const QString question = prompts.prompter.asked().at(0).text;
            EXPECT_TRUE(question.contains(QStringLiteral("Lotwise is waiting for the site's answer to the bid of dave "
                                                         "on auction %1, sent 3 seconds ago.")
                                              .arg(snipe.item)))
                << question.toStdString();
            EXPECT_TRUE(question.contains(QStringLiteral("until the answer has come, in %1 seconds at the latest")
                                              .arg(LWSnipeManager::AnswerWaitSeconds - 3)))
                << question.toStdString();
            EXPECT_EQ(prompts.prompter.asked()[0].buttons, lw::PromptButtons::YesNo);
            EXPECT_TRUE(starter.starter.starts.empty());
        }
        EXPECT_EQ(bids(), bidsBefore + 1);
        if (c.answer == Yes) {
            EXPECT_EQ(row(snipe.item).value(0), QStringLiteral("SUCCESSFULLY SENT"));
        } else {
            ASSERT_NO_FATAL_FAILURE(expectToldAtTheNextStart(snipe, QStringLiteral("RUN"), bidsBefore + 1));
        }
        site.releaseHeld(); // to a program that has gone
        forgetBetweenRuns();
    }
}

// The program is killed with the confirmation on its way; the next start, with the window
// or asleep in the tray, tells the user which auction's bid has an unknown outcome.
TEST_F(BidOnItsWay, AKillWithTheConfirmationOnItsWayIsToldOnScreenAtTheNextStart) {
    // The site's time as the killed program's own clock tells it; this process's stands still.
    time.clock.setNow(QDateTime::currentDateTime());
    int n = 0;
    for (const QString& mode : {QStringLiteral("RUN"), QStringLiteral("SLEEP")}) {
        SCOPED_TRACE(mode.toStdString());
        const lw::test::SnipeOnSite snipe = snipeIn(QString::number(7000 + ++n), -5);
        addSnipes({snipe});
        const int bidsBefore = bids();
        {
            LWSnipeManager::test::MainRun first(home);
            ASSERT_TRUE(first.start());
            ASSERT_TRUE(lw::test::waitFor([&] { return site.heldCount() == 1; }, 60000));
            first.process().kill();
            ASSERT_TRUE(first.process().waitForFinished(10000));
            EXPECT_EQ(first.process().exitStatus(), QProcess::CrashExit);
        }
        site.releaseHeld(); // to a program that has gone
        EXPECT_EQ(bids(), bidsBefore + 1);
        ASSERT_NO_FATAL_FAILURE(expectToldAtTheNextStart(snipe, mode, bidsBefore + 1));
    }
}

// The box naming a bid an earlier run's end left with an unknown outcome is owed until the user
// has answered it: a start ended by a signal before it (during the start, or at logout while
// the box waits unseen behind the tray) leaves it to the next start, which shows it once.
TEST_F(BidOnItsWay, TheBoxOfAnUnknownOutcomeIsShownAfterAStartEndedBeforeItWasAnswered) {
    const struct {
        const char* mode;
        const char* name;
    } cases[] = {{"RUN", "a signal during the start"}, {"SLEEP", "a signal while the box waits unseen"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString mode = QLatin1String(c.mode);
        const lw::test::SnipeOnSite snipe = snipeIn(QString::number(8000 + ++n), -5);
        addSnipes({snipe});
        const int bidsBefore = bids();
        ASSERT_NO_FATAL_FAILURE(endWithTheBidOnItsWay());

        prompts.prompter.clear();
        bool signalled = false;
        const auto signal = [&] {
            signalled = true;
            ::kill(::getpid(), SIGTERM);
        };
        QTimer duringTheStart;
        if (mode == QLatin1String("RUN")) {
            // Once the components are up, the marks settled: the start goes on, the program ends after it.
            QObject::connect(&duringTheStart, &QTimer::timeout, [&] {
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (const auto* status = window->findChild<QLabel*>(QStringLiteral("lblStatus"));
                        !signalled && status && status->text().contains(QLatin1String("Executing Process")))
                        signal();
            });
            duringTheStart.start(0);
        } else {
            prompts.prompter.answer(lw::PromptAnswer::Ok);
            prompts.prompter.onQuestion([&](const lw::test::PromptQuestion&) {
                signal();
                EXPECT_TRUE(lw::test::waitFor([] { return lw::endingWithoutAsking(); }));
            });
        }
        LWSnipeManager::ProgramParts parts;
        parts.browser = LWSnipeManager::test::FakeWebBrowser::factory(browser);
        EXPECT_EQ(LWSnipeManager::RunMain(*qApp, {mode}, std::move(parts)), 0);
        duringTheStart.stop();
        prompts.prompter.onQuestion({});
        ASSERT_TRUE(signalled);
        EXPECT_EQ(prompts.prompter.asked().size(), mode == QLatin1String("RUN") ? 0u : 1u);
        EXPECT_EQ(row(snipe.item), (QStringList{QStringLiteral("ERROR SENDING"), SendingMarks::InterruptedComment()}));
        forgetBetweenRuns();

        ASSERT_NO_FATAL_FAILURE(expectToldAtTheNextStart(snipe, mode, bidsBefore + 1));
        forgetBetweenRuns();
        prompts.prompter.clear();
        runProgram({mode}, [&](frmBrowser& window) {
            for (int i = 0; i < 4; ++i)
                ASSERT_NO_FATAL_FAILURE(tick(window));
        });
        EXPECT_TRUE(prompts.prompter.asked().empty()) << "told once answered";
        forgetBetweenRuns();
    }
}

// The close question promises no more than it can keep: the site's answer within the time a
// silent site is given, then the end once the answer is saved, and the status line says what
// the end waits for. Another program may hold the database and the file of bids being sent as
// the answer comes: the end then waits for them, as said, however long. A question left open
// until the answer came is put anew as it stands then, or not at all.
TEST_F(BidOnItsWay, TheCloseQuestionKeepsWhatItPromisesWhenTheAnswerCannotBeSaved) {
    enum When { AnsweredThenHeld, OpenUntilTheAnswer, OpenUntilTheAnswerHeld };
    const struct {
        When when;
        const char* name;
    } cases[] = {{AnsweredThenHeld, "Yes, then both files held as the answer comes"},
                 {OpenUntilTheAnswer, "the question open until the answer came and was saved"},
                 {OpenUntilTheAnswerHeld, "the question open until the answer came, both files held"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const lw::test::SnipeOnSite snipe = snipeIn(QString::number(9000 + ++n), -5);
        addSnipes({snipe});
        prompts.prompter.clear();
        const int bidsBefore = bids();
        std::unique_ptr<lw::test::BothHeld> held;
        const auto hold = [&] {
            held = std::make_unique<lw::test::BothHeld>(database(), SendingMarks::FileFor(database()));
            ASSERT_TRUE(held->ok);
        };
        runProgram([&](frmBrowser& window) {
            ASSERT_NO_FATAL_FAILURE(tickUntilTheConfirmationLeft(window));
            time.clock.advance(3000);
            prompts.prompter.answer(lw::PromptAnswer::Yes);
            if (c.when == OpenUntilTheAnswerHeld)
                prompts.prompter.answer(lw::PromptAnswer::Yes); // to the question put anew
            if (c.when != AnsweredThenHeld)
                prompts.prompter.onQuestion([&, first = true](const lw::test::PromptQuestion&) mutable {
                    if (!std::exchange(first, false))
                        return;
                    if (c.when == OpenUntilTheAnswerHeld)
                        hold();
                    answerComes(snipe.item);
                });
            window.close();
            prompts.prompter.onQuestion({});
            if (c.when == OpenUntilTheAnswer) {
                EXPECT_TRUE(window.IsUnloaded()) << "nothing left to wait for";
                return;
            }
            EXPECT_FALSE(window.IsUnloaded());
            if (c.when == AnsweredThenHeld) {
                ASSERT_NO_FATAL_FAILURE(hold());
                answerComes(snipe.item);
            }
            time.clock.advance(LWSnipeManager::EndWaitRetryMs);
            EXPECT_TRUE(statusLine(window).contains(
                QStringLiteral("It waits for what it knows of the bid on auction %1 (SUCCESSFULLY SENT) to be saved")
                    .arg(snipe.item)))
                << statusLine(window).toStdString();
            // Past the time the answer was promised in: the end still waits, as it said it would.
            for (int waited = 0; waited < LWSnipeManager::AnswerWaitSeconds * 1000;
                 waited += LWSnipeManager::EndWaitRetryMs)
                time.clock.advance(LWSnipeManager::EndWaitRetryMs);
            EXPECT_FALSE(window.IsUnloaded());
            EXPECT_EQ(row(snipe.item).value(0), QStringLiteral("WATCHING"));
            held.reset();
            time.clock.advance(LWSnipeManager::EndWaitRetryMs);
            EXPECT_TRUE(window.IsUnloaded());
        });
        held.reset();
        const auto& asked = prompts.prompter.asked();
        ASSERT_FALSE(asked.empty());
        EXPECT_TRUE(asked[0].text.contains(QStringLiteral("Yes keeps Lotwise running until the answer has come, in %1 "
                                                          "seconds at the latest, and ends it once the answer is saved")
                                               .arg(LWSnipeManager::AnswerWaitSeconds - 3)))
            << asked[0].text.toStdString();
        if (c.when == OpenUntilTheAnswerHeld) {
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_TRUE(asked[1].text.contains(
                QStringLiteral("Lotwise has not yet saved what it knows of the bid of dave on auction %1 (SUCCESSFULLY "
                               "SENT)")
                    .arg(snipe.item)))
                << asked[1].text.toStdString();
            EXPECT_FALSE(asked[1].text.contains(QLatin1String("waiting for the site's answer")));
        } else {
            EXPECT_EQ(asked.size(), 1u);
        }
        EXPECT_EQ(bids(), bidsBefore + 1);
        EXPECT_EQ(row(snipe.item).value(0), QStringLiteral("SUCCESSFULLY SENT"));
        forgetBetweenRuns();
    }
}

} // namespace
