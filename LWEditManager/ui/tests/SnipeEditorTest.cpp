// The snipe editor: opened for an auction, it offers a new snipe with the column defaults,
// saves it and asks for the pending snipes' refresh; one snipe per auction and account.
#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWTypeLibrary/ShownDate.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestLocale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

// The fake clock stands at 11:00 and the watched auction 123 ends at 12:00 on the same day, an
// hour away. Every ExecuteProcess key the linker raises is appended to requested, so the tests can
// count the refresh requests.
class SnipeEditor : public lw::test::EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        // Points the program at this fixture's linker, so the requests the editors make arrive at
        // the connection below.
        mMain::SetLinker(&linker);
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::ExecuteProcess,
                         [this](QString& key) { requested << key; });
        addUser(QStringLiteral("alice"));
        addUser(QStringLiteral("bob"));
        exec(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_EndTime) "
                            "VALUES ('123', 'Camera', '2031-01-01 12:00:00')"));
    }
    void TearDown() override {
        EditorForms::CloseAll();
        // The closed windows go now, while the clock their timers run on is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Drops the site-clock state a test may have set, as the variance test does, so the next
        // test reads its settings afresh.
        LWParseEngine::cEBayClock::ResetForTesting();
        EditFixture::TearDown();
    }
    // Returns the visible snipe editor among the top-level windows, or null. A closed window that
    // waits for deletion is hidden and so is skipped: after a close this returns null.
    frmSnipeEdit* window() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmSnipeEdit*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    // Dereferences window() unchecked, so call it only while an editor is shown; each test asserts
    // window() before using it.
    template <class T> T* child(const char* name) { return window()->findChild<T*>(QString::fromLatin1(name)); }
    // The index is one of the cEditMaster constants, such as Save, Edit, New or Undo.
    void click(int nav) { window()->NavButton(nav)->click(); }

    lw::test::ScopedFakeClock time{lw::wallTime(2031, 1, 1, 11, 0, 0)};
    LWTypeLibrary::cLinker linker;
    QStringList requested;
    lw::test::ScopedPrompter prompts;
};

TEST_F(SnipeEditor, OpenedForAnAuctionAddsASnipeWithTheDefaultsAndRefreshesOnce) {
    // No snipe matches auction 123, so the editor asks "Add New Record"; this Yes accepts it.
    prompts.prompter.answer(lw::PromptAnswer::Yes);
    cEditManager().EditRecords(QStringLiteral(" WHERE Sni_Auction='123'"), QStringLiteral("Snipe"), conn);
    ASSERT_TRUE(window());
    EXPECT_EQ(prompts.prompter.last().title, "Add New Record");
    EXPECT_EQ(window()->windowTitle(), "Add / Edit Snipe");
    // The auction number comes from the selection it was opened with. The quantity of 1, the 30
    // snipe seconds, the WATCHING status and DEFAULT are the column defaults.
    EXPECT_EQ(child<QLineEdit>("txtFields_3")->text(), "123");
    EXPECT_EQ(child<QComboBox>("cboFields_102")->currentText(), "WATCHING");
    EXPECT_EQ(child<QComboBox>("cboFields_103")->currentText(), "DEFAULT");
    EXPECT_EQ(child<QLineEdit>("txtFields_0")->text(), "1");
    EXPECT_EQ(child<QLineEdit>("txtFields_2")->text(), "30");
    EXPECT_EQ(child<QLabel>("lblAuctionData_15")->text(), "Camera"); // the watched auction's panel
    child<QComboBox>("cboFields_101")->setCurrentText("alice");
    child<QLineEdit>("txtFields_1")->setText("25");
    click(cEditMaster::Save);
    // One save raises exactly one REFRESHSNIPES.
    EXPECT_EQ(requested, QStringList{"REFRESHSNIPES"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sni_Status FROM Snipes WHERE Sni_Auction='123' AND Sni_Bidder='alice'"))
                  .toString(),
              "WATCHING");
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sni_MaximumBid FROM Snipes")).toDouble(), 25);
}

TEST_F(SnipeEditor, TwoAccountsMaySnipeOneAuctionButNotOneAccountTwice) {
    // Alice already snipes auction 123, so a second snipe for alice on it must be refused.
    exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES ('123', 'alice', 5)"));
    cEditManager().EditRecords(QStringLiteral(" WHERE Sni_Auction='123'"), QStringLiteral("Snipe"), conn);
    ASSERT_TRUE(window());
    click(cEditMaster::New);
    child<QLineEdit>("txtFields_3")->setText("123");
    child<QComboBox>("cboFields_101")->setCurrentText("alice");
    child<QLineEdit>("txtFields_1")->setText("9");
    // The Ok answers the validation error that the refused save raises.
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    click(cEditMaster::Save);
    EXPECT_EQ(prompts.prompter.last().title, "Validation error");
    EXPECT_TRUE(prompts.prompter.last().text.contains("already exists for the Bidder alice"));
    child<QComboBox>("cboFields_101")->setCurrentText("bob");
    // With bob as the bidder the same record saves without a question, giving two snipes on one
    // auction.
    click(cEditMaster::Save);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Snipes WHERE Sni_Auction='123'")).toInt(), 2);
    EXPECT_EQ(requested.size(), 2); // both saves asked, the refused one too
}

TEST_F(SnipeEditor, RefusesBidsOfNothingAndCountsDownBySiteTime) {
    // The site's clock runs five minutes behind this machine's: the end is an hour and five
    // minutes away by the site, an hour by the local clock.
    LWTypeLibrary::LWSetSetting(QStringLiteral("eBayClock"), QStringLiteral("Variance"), QStringLiteral("-300"));
    // Reset so the clock reads the variance just set instead of a value read before.
    LWParseEngine::cEBayClock::ResetForTesting();
    exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES ('123', 'alice', 5)"));
    cEditManager().EditRecords(QStringLiteral(" WHERE Sni_Auction='123'"), QStringLiteral("Snipe"), conn);
    ASSERT_TRUE(window());
    // The end time shows as stored, at 12:00, not moved by the variance.
    EXPECT_EQ(child<QLabel>("lblAuctionData_14")->text(),
              LWTypeLibrary::GeneralDateText(QDateTime(QDate(2031, 1, 1), QTime(12, 0))));
    time.clock.advance(500);
    // The countdown measures from site time: 12:00 less 10:55 leaves 1:05:00. One second later it
    // shows 1:04:59, so the last field counts seconds.
    EXPECT_EQ(child<QLabel>("lblTimeLeft")->text(), "00:01:05:00");
    time.clock.advance(1000);
    EXPECT_EQ(child<QLabel>("lblTimeLeft")->text(), "00:01:04:59");
    ASSERT_EQ(LWParseEngine::cEBayClock::Offset(), -300);

    click(cEditMaster::Edit);
    // Three bad values at once: a bid of 0, a quantity of 0 and -5 seconds.
    child<QLineEdit>("txtFields_1")->setText("0");
    child<QLineEdit>("txtFields_0")->setText("0");
    child<QLineEdit>("txtFields_2")->setText("-5");
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    click(cEditMaster::Save);
    const QString text = prompts.prompter.last().text;
    // All three faults come in one message, and the stored bid stays 5.
    EXPECT_TRUE(text.contains("The Maximum Bid must be more than 0.")) << text.toStdString();
    EXPECT_TRUE(text.contains("The Quantity must be at least 1."));
    EXPECT_TRUE(text.contains("The Snipe Seconds must be more than 0."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sni_MaximumBid FROM Snipes")).toDouble(), 5);
    prompts.prompter.answer(lw::PromptAnswer::No); // the window closes without saving
}

// Where the decimal separator is a comma, a Maximum Bid, Quantity or Snipe Seconds of "1.000"
// may be a thousand or one, whether the locale's data groups thousands with a point (German)
// or a blank (Austrian): refused naming both, nothing stored. What the desktop reads as one
// amount is stored as that amount.
TEST_F(SnipeEditor, NumbersThatReadAsTwoAmountsAreRefusedAndTheDesktopsOwnAreStored) {
    exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Quantity, Sni_SnipeTime) "
                        "VALUES ('123', 'alice', 5, 2, 30)"));
    cEditManager().EditRecords(QStringLiteral(" WHERE Sni_Auction='123'"), QStringLiteral("Snipe"), conn);
    ASSERT_TRUE(window());
    // Reads a column of the one snipe on auction 123 as a number.
    const auto stored = [this](const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM Snipes WHERE Sni_Auction='123'").arg(QLatin1String(column)))
            .toDouble();
    };
    // The exact refusal text: a heading, a blank line, one line per field, and a final empty item
    // so the joined text ends with a newline. The fields are named in the order bid, quantity,
    // seconds, not in the order they are typed.
    const QStringList told = {
        QStringLiteral("The record could not be saved because of the folowing:"),
        QString(),
        "The Maximum Bid 2.500 can be read as 2500 or as 2,5: type 2500 or 2,5, whichever you mean.",
        "The Quantity 1.000 can be read as 1000 or as 1: type 1000 or 1, whichever you mean.",
        "The Snipe Seconds 1.000 can be read as 1000 or as 1: type 1000 or 1, whichever you mean.",
        QString(),
    };
    const struct {
        QLocale desktop;
        const char* maxBid; // taken, with the quantity and seconds below
        const char* quantity;
        const char* seconds;
        // What the comma-decimal amount typed is stored as: 12,50 gives 12.5, and 1.000,50 gives
        // 1000.5.
        double storedBid;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "12,50", "3", "45", 12.5},
        {QLocale(QLocale::German, QLocale::Austria), "1.000,50", "4", "50", 1000.5},
    };
    // The expected stored values carry over from case to case. Each case starts from what the
    // previous one stored, beginning with the inserted 5, 2 and 30.
    double bid = 5, quantity = 2, seconds = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop.name().toStdString());
        // Sets the default QLocale for this case only; it is restored when the scope ends.
        const lw::test::ScopedDefaultLocale desktop(c.desktop);
        click(cEditMaster::Edit);
        child<QLineEdit>("txtFields_0")->setText("1.000");
        child<QLineEdit>("txtFields_2")->setText("1.000");
        child<QLineEdit>("txtFields_1")->setText("2.500");
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        click(cEditMaster::Save);
        // Exactly one question, the refusal, and none of the three columns changed.
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(prompts.prompter.last().text, told.join(QLatin1Char('\n')));
        EXPECT_EQ(stored("Sni_Quantity"), quantity);
        EXPECT_EQ(stored("Sni_SnipeTime"), seconds);
        EXPECT_EQ(stored("Sni_MaximumBid"), bid);

        child<QLineEdit>("txtFields_0")->setText(QString::fromLatin1(c.quantity));
        child<QLineEdit>("txtFields_2")->setText(QString::fromLatin1(c.seconds));
        child<QLineEdit>("txtFields_1")->setText(QString::fromLatin1(c.maxBid));
        // Empties the prompter's record, so the next check sees only what the second save asked.
        prompts.prompter.clear();
        click(cEditMaster::Save);
        EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
        bid = c.storedBid;
        // The quantity and seconds are plain integers, which read the same under any locale.
        quantity = QString::fromLatin1(c.quantity).toDouble();
        seconds = QString::fromLatin1(c.seconds).toDouble();
        EXPECT_EQ(stored("Sni_Quantity"), quantity);
        EXPECT_EQ(stored("Sni_SnipeTime"), seconds);
        EXPECT_EQ(stored("Sni_MaximumBid"), bid);
    }
}

// As the program runs on the desktop it was started on, with no locale set by the test: in the
// C locale "1.000" is one; under a decimal comma (the German and the Austrian runs of this
// program) it is refused naming a thousand and one.
TEST_F(SnipeEditor, AMaximumBidIsReadAsTheDesktopItRunsOnReadsIt) {
    // The decimal point of the default locale decides which branch the test checks.
    const bool comma = QLocale().decimalPoint() == QLatin1String(",");
    // The run must set LW_TEST_DECIMAL_COMMA exactly when its locale uses a decimal comma. A run
    // started under an unexpected locale fails here instead of quietly testing the other branch.
    ASSERT_EQ(comma, qEnvironmentVariableIsSet("LW_TEST_DECIMAL_COMMA")) << QLocale().name().toStdString();
    exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES ('123', 'alice', 5)"));
    cEditManager().EditRecords(QStringLiteral(" WHERE Sni_Auction='123'"), QStringLiteral("Snipe"), conn);
    ASSERT_TRUE(window());
    click(cEditMaster::Edit);
    child<QLineEdit>("txtFields_1")->setText(QStringLiteral("1.000"));
    // Only the comma branch has a refusal to answer.
    if (comma)
        prompts.prompter.answer(lw::PromptAnswer::Ok);
    click(cEditMaster::Save);
    const double stored = scalar(QStringLiteral("SELECT Sni_MaximumBid FROM Snipes")).toDouble();
    if (comma) {
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(prompts.prompter.last().text,
                  "The record could not be saved because of the folowing:\n\nThe Maximum Bid 1.000 can be read as "
                  "1000 or as 1: type 1000 or 1, whichever you mean.\n");
        EXPECT_EQ(stored, 5);
        prompts.prompter.answer(lw::PromptAnswer::No); // the window closes without saving
    } else {
        EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
        // Under a decimal point, "1.000" is stored as 1.
        EXPECT_EQ(stored, 1);
    }
}

// There are two ways to reach the "Confirm Close" question, closing the window or opening the same
// selection again while a change is pending. Each is run for a new snipe and for a changed one.
TEST_F(SnipeEditor, EverySaveWhateverItsPathAsksForTheRefreshOnce) {
    exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES ('123', 'bob', 5)"));
    const struct {
        const char* path;
        bool adding;
    } cases[] = {{"Confirm Close", true}, {"Confirm Close", false}, {"opened again", true}, {"opened again", false}};
    // Counting the saves gives each case a different bid (40, 41, 42, 43), so a value left from an
    // earlier case cannot pass.
    int saves = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.adding ? ", a new snipe" : ", a changed snipe"));
        requested.clear();
        if (c.adding)
            prompts.prompter.answer(lw::PromptAnswer::Yes); // add a snipe for the auction
        const QString where = c.adding ? QStringLiteral(" WHERE Sni_Auction='123' AND Sni_Bidder='alice'")
                                       : QStringLiteral(" WHERE Sni_Auction='123' AND Sni_Bidder='bob'");
        cEditManager().EditRecords(where, QStringLiteral("Snipe"), conn);
        ASSERT_TRUE(window());
        if (c.adding) {
            ASSERT_TRUE(window()->Engine()->Adding());
            child<QComboBox>("cboFields_101")->setCurrentText("alice");
        } else {
            click(cEditMaster::Edit);
        }
        child<QLineEdit>("txtFields_1")->setText(QString::number(40 + saves));
        prompts.prompter.answer(lw::PromptAnswer::Yes); // save the changes
        // Closing the window, or asking for the same records again, each meets the unsaved change
        // and asks "Confirm Close".
        if (QLatin1String(c.path) == QLatin1String("Confirm Close"))
            window()->close();
        else
            cEditManager().EditRecords(where, QStringLiteral("Snipe"), conn);
        ASSERT_FALSE(prompts.prompter.asked().empty());
        EXPECT_EQ(prompts.prompter.last().title, "Confirm Close");
        ++saves;
        // saves has already been incremented, so the bid typed in this case is 40 + saves - 1; in
        // the third case that is 42.
        EXPECT_EQ(readBack(QStringLiteral("SELECT Sni_MaximumBid FROM Snipes WHERE Sni_Auction='123' AND "
                                          "Sni_Bidder=?"),
                           {c.adding ? QStringLiteral("alice") : QStringLiteral("bob")})
                      .toInt(),
                  40 + saves - 1);
        // The Yes saved the change, and that one save asked for exactly one refresh.
        EXPECT_EQ(requested, QStringList{"REFRESHSNIPES"});
        EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deleting alice's snipe makes the next adding case meet no snipe and ask "Add New Record"
        // again. Bob's snipe stays for the changed-snipe cases.
        if (c.adding)
            exec(QStringLiteral("DELETE FROM Snipes WHERE Sni_Bidder='alice'"));
    }
}

// Yes to "Confirm Close" saves the typed change; where the save is refused (a Maximum Bid that
// does not read, or one another writer changed since the editor read it) the change is not
// lost: whatever the user was going on to (closing the window by its title bar or by Escape,
// another snipe opened in it), the editor stays on the snipe with the typed value, as Cancel
// leaves it. No drops the change and goes on.
TEST_F(SnipeEditor, AChangeWhoseSaveIsRefusedAtTheCloseQuestionStaysInTheEditor) {
    // Alice bids 5 and bob bids 7 on the same auction, so a third path can switch the editor from
    // alice's snipe to bob's.
    exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES ('123', 'alice', 5), "
                        "('123', 'bob', 7)"));
    // The stored value must be unchanged by every answer, including Yes when the save is refused.
    const QString alicesBid = QStringLiteral("SELECT Sni_MaximumBid FROM Snipes WHERE Sni_Bidder='alice'");
    const struct {
        const char* name;
        std::function<void()> goOn;
        const char* goesTo; // the account of the snipe shown after a No; null: the window closed
    } paths[] = {
        {"the window closed", [this] { window()->close(); }, nullptr},
        {"Escape", [this] { QTest::keyClick(window(), Qt::Key_Escape); }, nullptr},
        {"bob's snipe opened in it",
         [this] {
             cEditManager().EditRecords(QStringLiteral(" WHERE Sni_Auction='123' AND Sni_Bidder='bob'"),
                                        QStringLiteral("Snipe"), conn);
         },
         "bob"},
    };
    using lw::PromptAnswer;
    // Each row gives the answers scripted for "Confirm Close" and any message after it, the titles
    // expected in order, and whether the editor must still hold the typed value.
    const struct {
        const char* name;
        const char* typed;       // as the Maximum Bid
        const char* otherWriter; // meanwhile, if any
        std::vector<PromptAnswer> answers;
        QStringList asked; // the titles of the questions, in order
        bool stays;
    } answers[] = {
        {"Yes, a bid that does not read",
         "ten",
         nullptr,
         {PromptAnswer::Yes, PromptAnswer::Ok},
         {"Confirm Close", "Validation error"},
         true},
        {"Yes, the bid changed by another writer",
         "40",
         "UPDATE Snipes SET Sni_MaximumBid = 9 WHERE Sni_Bidder='alice'",
         {PromptAnswer::Yes, PromptAnswer::Ok},
         {"Confirm Close", QStringLiteral("Error Number %1").arg(kRecordChanged)},
         true},
        {"Cancel", "40", nullptr, {PromptAnswer::Cancel}, {"Confirm Close"}, true},
        {"No", "40", nullptr, {PromptAnswer::No}, {"Confirm Close"}, false},
    };
    // Every path with every answer makes twelve runs, each starting from alice's bid reset to 5.
    for (const auto& path : paths)
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(path.name) + ", " + answer.name);
            // Reset each run, because the other-writer row sets alice's bid to 9.
            exec(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = 5 WHERE Sni_Bidder='alice'"));
            prompts.prompter.clear();
            cEditManager().EditRecords(QStringLiteral(" WHERE Sni_Auction='123' AND Sni_Bidder='alice'"),
                                       QStringLiteral("Snipe"), conn);
            // A QPointer becomes null if the window is deleted, so the checks after going on never
            // touch a freed editor.
            const QPointer<frmSnipeEdit> editor = window();
            ASSERT_TRUE(editor);
            click(cEditMaster::Edit);
            child<QLineEdit>("txtFields_1")->setText(QString::fromLatin1(answer.typed));
            if (answer.otherWriter)
                exec(QString::fromLatin1(answer.otherWriter));
            // Read after the other writer, so in that row the expected value is its 9, not the
            // typed 40.
            const QVariant stored = scalar(alicesBid);
            for (const PromptAnswer a : answer.answers)
                prompts.prompter.answer(a);
            path.goOn();

            QStringList titles;
            for (const auto& question : prompts.prompter.asked())
                titles << question.title;
            EXPECT_EQ(titles, answer.asked);
            EXPECT_EQ(scalar(alicesBid), stored) << "the change was stored";
            // Open means the editor still exists and is still the visible snipe editor.
            const bool open = editor && window() == editor.data();
            if (answer.stays) {
                EXPECT_TRUE(open) << "the window closed";
                EXPECT_TRUE(open && editor->Engine()->Editing());
                EXPECT_EQ(open ? child<QComboBox>("cboFields_101")->currentText() : QString(), "alice");
                EXPECT_EQ(open ? child<QLineEdit>("txtFields_1")->text() : QString(),
                          QString::fromLatin1(answer.typed));
                // Undo leaves no pending change, so CloseAll asks nothing.
                if (open && editor->Engine()->Editing())
                    click(cEditMaster::Undo);
            } else if (path.goesTo) {
                ASSERT_TRUE(open) << "the window closed";
                EXPECT_FALSE(editor->Engine()->Editing());
                EXPECT_EQ(child<QComboBox>("cboFields_101")->currentText(), path.goesTo);
            } else {
                EXPECT_FALSE(window()) << "the window stayed open";
            }
            EditorForms::CloseAll();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
}

TEST_F(SnipeEditor, TheOnlyAccountIsProposedAsTheBidderOfANewSnipe) {
    for (const bool oneAccount : {true, false}) {
        SCOPED_TRACE(oneAccount ? "one account" : "two accounts");
        // The first pass deletes bob to leave one account; the second adds bob back.
        if (oneAccount)
            exec(QStringLiteral("DELETE FROM Users WHERE Usr_UserName='bob'"));
        else
            addUser(QStringLiteral("bob"));
        prompts.prompter.answer(lw::PromptAnswer::Yes);
        cEditManager().EditRecords(QStringLiteral(" WHERE Sni_Auction='123'"), QStringLiteral("Snipe"), conn);
        ASSERT_TRUE(window());
        // With two accounts no bidder is proposed, and the box stays empty.
        EXPECT_EQ(child<QComboBox>("cboFields_101")->currentText(), oneAccount ? "alice" : "");
        EXPECT_FALSE(window()->Engine()->HasUnsavedChanges()); // proposed, not typed: closing asks nothing
        EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SnipeEditor, EmptySelectionOnNoSnipesGoesStraightToANewRecord) {
    // An empty selection with no snipes stored opens in add mode at once, without the "Add New
    // Record" question that a selection for one auction raises.
    cEditManager().EditRecords(QString(), QStringLiteral("Snipe"), conn);
    ASSERT_TRUE(window());
    EXPECT_TRUE(prompts.prompter.asked().empty());
    EXPECT_TRUE(window()->Engine()->Adding());
}

} // namespace
