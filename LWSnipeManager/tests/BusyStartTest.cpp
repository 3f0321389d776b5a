// The whole program started, as the launcher starts it (also for its own restart after an
// update or a restore), while another program holds its database in a write transaction:
// the sqlite3 shell inside BEGIN, a database browser with changes not yet written.
#include "ProgramRun.h"

#include "LWParseEngine/SendingMarks.h"
#include "LWSnipeManager/HeldOutcomes.h"
#include "LWSnipeManager/StartUpSequence.h"
#include "LWSnipeManager/ui/StatusManager.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/SnipeOnSite.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using LWSnipeManager::frmBrowser;
namespace SendingMarks = LWParseEngine::SendingMarks;

class BusyStart : public LWSnipeManager::test::ProgramRun {
protected:
    static QLabel* splashStatus() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("frmSplash") && widget->isVisible())
                return widget->findChild<QLabel*>(QStringLiteral("lblStatus"));
        return nullptr;
    }
    QString database() const { return home.file(QStringLiteral("database.mdb")); }
};

// The start waits, the splash saying why, and the program comes up once the other program
// lets go, without the crash marker that would offer a roll-back at the next start. A bid
// the last run left in flight is then told, in the status line and in a box, as at any
// start, and is not sent again.
TEST_F(BusyStart, TheProgramComesUpOnceAnotherProgramLetsGoAndTellsOfTheBidTheLastRunLeftInFlight) {
    const lw::test::SnipeOnSite snipe{QStringLiteral("4242"),
                                      QStringLiteral("dave"),
                                      QStringLiteral("d-pass"),
                                      site.siteTime().addSecs(600),
                                      17.25,
                                      10};
    {
        auto db = lw::test::openFreshDatabase(database());
        lw::test::addSnipeOnSite(db, site, snipe);
        // Its confirmation was on its way when the last run ended.
        SendingMarks::IsMarked(db, snipe.item, snipe.bidder);
        auto marks = lw::ado::Connection::create();
        marks->Open(SendingMarks::FileFor(database()));
        marks->Execute(QStringLiteral("INSERT INTO Bids (Auction, Bidder, Run, MarkedAt) VALUES (?, ?, "
                                      "'a run that ended', '2026-11-01 09:29:00')"),
                       {snipe.item, snipe.bidder}, nullptr, lw::ado::adCmdText);
        db->Close();
    }
    lw::test::OtherProgram other(database());
    ASSERT_TRUE(other.run(lw::test::OtherProgram::Writes));
    QString shownWhileHeld;
    QTimer letGo; // the user closes the other program once the splash says why Lotwise waits
    bool shownWhole = false;
    QObject::connect(&letGo, &QTimer::timeout, [&] {
        QLabel* status = splashStatus();
        if (!status || !status->text().contains(QLatin1String("in use by another program")))
            return;
        shownWhileHeld = status->text();
        shownWhole = status->width() >= status->sizeHint().width();
        status->window()->grab().save(QStringLiteral("busy-start-splash.png"));
        other.end();
        letGo.stop();
    });
    letGo.start(10);
    prompts.prompter.answer(lw::PromptAnswer::Ok); // the box that names the bid

    const int code = runProgram([&](frmBrowser& window) {
        EXPECT_EQ(shownWhileHeld, QStringLiteral(" ") + LWSnipeManager::DatabaseWaitText(
                                                            LWSnipeManager::StartUpSequence::DatabaseWaitMs));
        EXPECT_TRUE(shownWhole) << "the splash cuts its status text";
        ASSERT_TRUE(window.StatusWindow());
        EXPECT_TRUE(window.StatusWindow()->Status().contains(SendingMarks::InterruptedNotice(1)))
            << window.StatusWindow()->Status().toStdString();
        auto db = lw::ado::Connection::create();
        db->Open(database());
        const auto rs = db->Execute(QStringLiteral("SELECT Sni_Status, Sni_SystemComments FROM Snipes"), {}, nullptr,
                                    lw::ado::adCmdText);
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Collect(0).toString(), QStringLiteral("ERROR SENDING"));
        EXPECT_EQ(rs->Collect(1).toString(), SendingMarks::InterruptedComment());
    });

    EXPECT_EQ(code, 0);
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("errlog.txt"))));
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.asked()[0].text,
              LWSnipeManager::UnknownOutcomesText({{snipe.item, snipe.bidder, QStringLiteral("ERROR SENDING"),
                                                    QDateTime(), SendingMarks::InterruptedComment()}}));
    EXPECT_TRUE(site.requests(QStringLiteral("MakeBid")).isEmpty());
}

} // namespace
