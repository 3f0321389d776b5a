// The record editor engine on the program's database: showing, moving, locking, saving only
// what changed where it still holds what was read, adding, deleting, refusals and questions.
#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/ui/cFormEvents.h"
#include "TestEditors.h"
#include "platform/ado/Errors.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestLocale.h"

#include <QAbstractButton>
#include <QLocale>
#include <gtest/gtest.h>

using namespace LWEditManager;
using lw::test::TestSellerEditor;
using lw::test::TestSnipeEditor;
using Nav = cEditMaster::Nav;

namespace {

// Each Engine test starts with users alice and bob, watched auctions 100, 200 and 300, and one
// snipe by alice with a maximum bid of 10 on each. An open sorted by Sni_Auction therefore shows
// rows 0, 1 and 2 as items 100, 200 and 300.
class Engine : public lw::test::EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        addUser(QStringLiteral("alice"));
        addUser(QStringLiteral("bob"));
        // The watch is added before its snipe because a snipe needs an existing watched auction:
        // further down, an insert naming item 999 is refused by the database.
        for (const char* item : {"100", "200", "300"}) {
            addWatch(QString::fromLatin1(item));
            addSnipe(QString::fromLatin1(item), QStringLiteral("alice"), 10);
        }
        // The bidder and basket lists are filled by hand here. The DEFAULT basket carries data 0,
        // which is the basket a preset of Sni_Basket=0 selects.
        editor = std::make_unique<TestSnipeEditor>();
        editor->bidder->addItems({"alice", "bob"});
        editor->basket->addItem("DEFAULT", 0LL);
    }
    // Only item, bidder and bid are written, so status, snipe seconds and the other columns take
    // the table's defaults, which the editor shows as WATCHING and 30.
    void addSnipe(const QString& item, const QString& bidder, double maxBid) {
        exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES (?,?,?)"),
             {item, bidder, maxBid});
    }
    // Each open makes a fresh cFormEvents and counts its activated signal. whereSort is the filter
    // and order handed to the editor, and row picks which record of the result is shown first, so
    // row 1 of the default order is item 200. Opening again while a record has typed changes first
    // asks whether to save.
    void open(const QString& whereSort = QStringLiteral(" ORDER BY Sni_Auction"), int row = 0) {
        events = std::make_shared<cFormEvents>();
        QObject::connect(events.get(), &cFormEvents::activated, [this] { ++activated; });
        editor->EditRecords({whereSort, std::nullopt}, events, row);
    }
    // A navigation button is clicked only if it exists and is enabled. A failed ASSERT here
    // returns from this helper only, and the test goes on with its next step.
    void click(int nav) {
        QAbstractButton* b = editor->NavButton(nav);
        ASSERT_TRUE(b) << nav;
        ASSERT_TRUE(b->isEnabled()) << "button " << nav << " is disabled";
        b->click();
    }
    // Enabled navigation buttons as a string of their codes.
    QString enabled() {
        // Code 8 is not checked. While browsing a middle record this yields "0123479"; while
        // editing only "56" remains; with no record at all only "2", the New button, remains.
        QString s;
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 9})
            if (editor->NavButton(i)->isEnabled())
                s += QString::number(i);
        return s;
    }
    // The column name is put into the SQL text and the item is bound as a parameter. The item
    // defaults to "200", the record most tests open.
    QVariant snipe(const char* column, const char* item = "200") {
        return scalar(QStringLiteral("SELECT %1 FROM Snipes WHERE Sni_Auction = ?").arg(QLatin1String(column)),
                      {QString::fromLatin1(item)});
    }

    // Tests queue the answer to the next message box with prompts.prompter.answer before the click
    // that raises it, and read the boxes shown through asked() and last().
    lw::test::ScopedPrompter prompts;
    std::unique_ptr<TestSnipeEditor> editor;
    std::shared_ptr<cFormEvents> events;
    int activated = 0;
};

// Opening shows item 200 read-only and locked. The bidder list is locked yet still enabled, and
// read-only fields get the grey base colour 224,224,224.
TEST_F(Engine, ShowsNavigatesLocksAndUnlocks) {
    open(QStringLiteral(" ORDER BY Sni_Auction"), 1);
    EXPECT_EQ(activated, 1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->auction->text(), "200");
    EXPECT_EQ(editor->maxBid->text(), "10");
    EXPECT_EQ(editor->bidder->currentText(), "alice");
    EXPECT_EQ(editor->basket->currentText(), "DEFAULT");
    EXPECT_TRUE(editor->auction->isReadOnly());
    EXPECT_TRUE(editor->bidder->isLocked());
    EXPECT_TRUE(editor->bidder->isEnabled()); // locked, not greyed out
    EXPECT_EQ(editor->auction->palette().color(QPalette::Base), QColor(224, 224, 224));
    EXPECT_EQ(enabled(), "0123479");

    // The navigation table: where each button lands and what it leaves enabled.
    const struct {
        int nav;
        const char* item;
        const char* buttons;
    } moves[] = {
        {Nav::Last, "300", "01279"},
        {Nav::Previous, "200", "0123479"},
        {Nav::First, "100", "23479"},
        {Nav::Next, "200", "0123479"},
    };
    // The moves build on each other, starting from item 200. Last lands on 300 and loses codes 3
    // and 4; First lands on 100 and loses 0 and 1. So 0 and 1 are the backward moves and 3 and 4
    // the forward ones.
    for (const auto& m : moves) {
        click(m.nav);
        EXPECT_EQ(editor->auction->text(), m.item) << m.nav;
        EXPECT_EQ(enabled(), m.buttons) << m.nav;
    }
    // Edit unlocks the fields and leaves only 5 and 6 enabled, so no move is possible until the
    // edit is saved or undone. Undo relocks the fields and shows the record as it was read.
    click(Nav::Edit);
    EXPECT_FALSE(editor->auction->isReadOnly());
    EXPECT_FALSE(editor->bidder->isLocked());
    EXPECT_EQ(enabled(), "56");
    click(Nav::Undo);
    EXPECT_TRUE(editor->auction->isReadOnly());
    EXPECT_EQ(editor->auction->text(), "200");
}

TEST_F(Engine, HoverHelpAndButtonTexts) {
    open();
    // FieldDisplay gives a field's help text. For maxBid, whose help is empty, it falls back to
    // the caption, and a widget with no tag gives "NoValue". ButtonDescription gives an empty text
    // for code 11.
    EXPECT_EQ(editor->Engine()->FieldDisplay(editor->auction), "The item");
    EXPECT_EQ(editor->Engine()->FieldDisplay(editor->maxBid), "Maximum Bid"); // empty help: the caption
    QWidget untagged;
    EXPECT_EQ(editor->Engine()->FieldDisplay(&untagged), "NoValue");
    EXPECT_EQ(cEditMaster::ButtonDescription(2), "Create a NEW record.");
    EXPECT_EQ(cEditMaster::ButtonDescription(11), "");
}

// The UPDATE between Edit and Save stands for a second writer. Only Sni_MaximumBid differs from
// what the editor read, so only that column is written, and the other writer's status and comment
// survive.
TEST_F(Engine, SaveWritesOnlyTheChangedColumn) {
    open(QStringLiteral(" WHERE Sni_Auction='200'"));
    click(Nav::Edit);
    // Meanwhile the snipe engine sends the bid and records it.
    exec(QStringLiteral("UPDATE Snipes SET Sni_Status='SUCCESSFULLY SENT', Sni_SystemComments='done' "
                        "WHERE Sni_Auction='200'"));
    editor->maxBid->setText("12.50");
    click(Nav::Save);
    EXPECT_FALSE(editor->Engine()->Editing());
    EXPECT_DOUBLE_EQ(snipe("Sni_MaximumBid").toDouble(), 12.5);
    // The stale editor still showed "WATCHING": it never sets the sent snipe back.
    EXPECT_EQ(snipe("Sni_Status").toString(), "SUCCESSFULLY SENT");
    EXPECT_EQ(snipe("Sni_SystemComments").toString(), "done");
    // The saved record is read again by key: what the other writer stored shows.
    EXPECT_EQ(editor->status->text(), "SUCCESSFULLY SENT");
    // saves holds one entry per completed save: false for an update of an existing record, while
    // the insert test below sees true.
    EXPECT_EQ(editor->saves, QList<bool>{false});

    // Nothing changed: nothing written, and the save is still a save.
    click(Nav::Edit);
    // Edit followed by Save with no typed change issues no UPDATE at all, so the 99 written in
    // between stays.
    exec(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid=99 WHERE Sni_Auction='200'"));
    click(Nav::Save);
    EXPECT_DOUBLE_EQ(snipe("Sni_MaximumBid").toDouble(), 99);
}

// Here Sni_Status, a column the user changed, was itself changed by the other writer since it was
// read. The save is therefore refused as a whole with kRecordChanged: the editor stays in edit
// with both typed values, and the maxBid change, which did not conflict, is not written either.
TEST_F(Engine, AConcurrentChangeRefusesTheSaveAndKeepsTheTypedValues) {
    open(QStringLiteral(" WHERE Sni_Auction='200'"));
    click(Nav::Edit);
    exec(QStringLiteral("UPDATE Snipes SET Sni_Status='SUCCESSFULLY SENT' WHERE Sni_Auction='200'"));
    editor->status->setText("CANCELLED"); // the stale editor's change of what the engine wrote
    editor->maxBid->setText("15");
    // The error box is answered Ok. Its title carries the record-changed error number and its text
    // names the saving of changes.
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    click(Nav::Save);
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Error Number %1").arg(kRecordChanged));
    EXPECT_TRUE(
        prompts.prompter.last().text.startsWith("The following error occured while Saving Changes to Database."));
    EXPECT_TRUE(editor->Engine()->Editing());
    EXPECT_EQ(editor->status->text(), "CANCELLED");
    EXPECT_EQ(editor->maxBid->text(), "15");
    EXPECT_EQ(snipe("Sni_Status").toString(), "SUCCESSFULLY SENT");
    EXPECT_DOUBLE_EQ(snipe("Sni_MaximumBid").toDouble(), 10); // neither column written
}

// A stored date shows with the hour unpadded, here 5:06:07. A field holding only blanks stores
// NULL instead of being refused as a bad date.
TEST_F(Engine, ClearingAnOptionalDateOrNumberStoresNull) {
    exec(QStringLiteral("UPDATE Snipes SET Sni_DateSubmitted='2026-03-04 05:06:07' WHERE Sni_Auction='200'"));
    open(QStringLiteral(" WHERE Sni_Auction='200'"));
    EXPECT_EQ(editor->submitted->text(), "2026-03-04 5:06:07");
    click(Nav::Edit);
    editor->submitted->setText("  ");
    click(Nav::Save);
    EXPECT_TRUE(snipe("Sni_DateSubmitted").isNull());
}

// New shows the column defaults WATCHING and 30. Clearing those fields before Save leaves them out
// of the insert, so the database defaults are stored, not empty values.
TEST_F(Engine, AnInsertLeavesDatabaseDefaultsInPlace) {
    addWatch(QStringLiteral("400"));
    open(QStringLiteral(" ORDER BY Sni_Auction"));
    click(Nav::New);
    EXPECT_EQ(enabled(), "56");
    EXPECT_EQ(editor->status->text(), "WATCHING"); // the column default, without its quotes
    EXPECT_EQ(editor->secs->text(), "30");
    editor->auction->setText(" 400 "); // an item number is stored as its trimmed text
    editor->bidder->setCurrentText("bob");
    editor->maxBid->setText("7");
    editor->secs->clear();
    editor->status->clear();
    click(Nav::Save);
    EXPECT_FALSE(editor->Engine()->Adding());
    EXPECT_EQ(snipe("Sni_SnipeTime", "400").toInt(), 30);
    EXPECT_EQ(snipe("Sni_Status", "400").toString(), "WATCHING");
    EXPECT_EQ(snipe("Sni_Bidder", "400").toString(), "bob");
    EXPECT_EQ(editor->auction->text(), "400"); // the new record is shown, last
    // Item 400 sorts after 100, 200 and 300, so the saved record is last in the list; this gives
    // the enabled buttons "01279", the same as after Last.
    EXPECT_EQ(enabled(), "01279");
    EXPECT_EQ(editor->saves, QList<bool>{true});
}

// Each failed rule adds one line to a single "Validation error" box, in the order of the controls
// on the form. Here those are item 100 held by another record, an empty bidder after index -1,
// "12abc" as a bid and "31/12/99" as a date. The editor stays in adding afterwards.
TEST_F(Engine, ValidationListsEveryReasonInControlOrder) {
    open();
    click(Nav::New);
    editor->auction->setText("100"); // held by another record of the editor
    editor->bidder->setCurrentIndex(-1);
    editor->maxBid->setText("12abc");
    editor->submitted->setText("31/12/99");
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    click(Nav::Save);
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, "Validation error");
    EXPECT_EQ(prompts.prompter.last().text, "The record could not be saved because of the folowing:\n\n"
                                            "The Watch Auction Number already exists.\n"
                                            "The Bidder cannot be empty.\n"
                                            "The Maximum Bid must be numeric.\n"
                                            "The Date Submitted must be a proper date.\n");
    EXPECT_TRUE(editor->Engine()->Adding());

    // Renaming to another record's value; an unchanged unique value is not searched.
    click(Nav::Undo);
    click(Nav::Edit);
    // RecValidateTag returns "Valid" for an unchanged record, because a unique value that was not
    // changed is not looked up. Once the item becomes 300, which another record holds, the rename
    // message appears.
    EXPECT_EQ(editor->Engine()->RecValidateTag(), "Valid");
    editor->auction->setText("300");
    EXPECT_TRUE(editor->Engine()->RecValidateTag().contains(
        "You tried to rename the Watch Auction Number but this name already exists."));
}

// On a desktop that writes a decimal comma, "12,50" is the amount the desktop reads: it is
// stored as that amount, whatever locale the data layer reads in; what no desktop reading
// takes is refused.
TEST_F(Engine, ANumberWrittenAsTheDesktopWritesItIsStoredAsThatAmount) {
    const QLocale before;
    open();
    const QString numeric = QStringLiteral("The record could not be saved because of the folowing:\n\n"
                                           "The Maximum Bid must be numeric.\n");
    // Cases run in order on item 100, the first row of the default open. stored is the bid left
    // after each case, so a refused case expects the amount of the last accepted one: 1234.5, from
    // the French "1 234,5".
    const struct {
        QLocale::Language desktop;
        const char* typed;
        double stored;
        QString told; // empty: saved
    } cases[] = {
        {QLocale::German, "12,50", 12.5, {}},         {QLocale::German, " 1.234,5 ", 1234.5, {}},
        {QLocale::German, "1.000,50", 1000.5, {}},    {QLocale::German, "150000,01", 150000.01, {}},
        {QLocale::German, "0,75", 0.75, {}},          {QLocale::French, "1 234,5", 1234.5, {}},
        {QLocale::German, "12,5,0", 1234.5, numeric}, {QLocale::German, "12abc", 1234.5, numeric},
        {QLocale::C, "12,50", 1234.5, numeric},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QLocale(c.desktop).name().toStdString() + " " + c.typed);
        // German reads "1.000,50" as 1000.5, with the point as group separator and the comma as
        // decimal. The C locale has no decimal comma, so "12,50" is refused there.
        QLocale::setDefault(QLocale(c.desktop));
        click(Nav::Edit);
        editor->maxBid->setText(QString::fromLatin1(c.typed));
        // Ok is queued only for cases that expect the validation box; accepted cases must show no
        // box at all.
        if (!c.told.isEmpty())
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        click(Nav::Save);
        // The default locale stands for the desktop's. It is set back right after the save, so an
        // ASSERT that leaves the loop early does not leave another locale in force.
        QLocale::setDefault(before);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
            EXPECT_FALSE(editor->Engine()->Editing());
        } else {
            ASSERT_EQ(prompts.prompter.asked().size(), 1u);
            EXPECT_EQ(prompts.prompter.last().title, "Validation error");
            EXPECT_EQ(prompts.prompter.last().text, c.told);
            EXPECT_TRUE(editor->Engine()->Editing());
            // Undo ends the refused edit, because Edit stays disabled while editing and click
            // asserts that it is enabled.
            click(Nav::Undo);
        }
        EXPECT_EQ(snipe("Sni_MaximumBid", "100").toDouble(), c.stored);
        // Clearing the recorded boxes lets the next case count only its own.
        prompts.prompter.clear();
    }
}

// Where the decimal separator is a comma, "1.000" may be a thousand or one, whatever group
// separator the locale's data names (a point on a German desktop, a no-break blank on an
// Austrian one): it is refused naming both amounts, and neither is stored. A text only the
// point form reads is taken; a stored amount the editor shows in its point form is kept when
// another field is saved.
TEST_F(Engine, ANumberThatReadsAsTwoAmountsIsRefusedNamingBoth) {
    // The German and Austrian locales differ in their group separator, yet both must refuse a text
    // that reads as two amounts.
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale austrian(QLocale::German, QLocale::Austria);
    // Item 200 gets a bid of 1, so that "1.000" typed on it matches the stored amount under one of
    // its readings.
    exec(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = 1 WHERE Sni_Auction = '200'"));
    open();
    const auto both = [](const char* typed, const char* first, const char* second) {
        return QStringLiteral("The Maximum Bid %1 can be read as %2 or as %3: type %2 or %3, whichever you mean.")
            .arg(QLatin1String(typed), QLatin1String(first), QLatin1String(second));
    };
    // On a decimal-comma desktop, "2.500" reads as 2500 with the point grouping, or as 2.5 with
    // the point as decimal. The message names 2500 and 2,5, the second in the desktop's own form.
    // "12.50" and "1.5" have no grouped reading, so they are taken as 12.5 and 1.5.
    const struct {
        const QLocale& desktop;
        const char* item;
        const char* typed;
        QString told; // empty: saved
        double stored;
    } cases[] = {
        {austrian, "100", "1.000", both("1.000", "1000", "1"), 10},
        {austrian, "100", "2.500", both("2.500", "2500", "2,5"), 10},
        {austrian, "100", "12,500", both("12,500", "12500", "12,5"), 10},
        {german, "100", "1.000", both("1.000", "1000", "1"), 10},
        {german, "100", " 10.000 ", both("10.000", "10000", "10"), 10},
        {german, "100", "12.50", QString(), 12.5},
        {austrian, "100", "1.5", QString(), 1.5},
        {austrian, "100", "1.000,50", QString(), 1000.5},
        // Read as the amount already stored, the text must not pass as "no change" either.
        {german, "200", "1.000", both("1.000", "1000", "1"), 1},
        {austrian, "200", "1.000", both("1.000", "1000", "1"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop.name().toStdString() + " " + c.typed);
        // ScopedDefaultLocale sets the desktop locale for this case only.
        const lw::test::ScopedDefaultLocale desktop(c.desktop);
        // Navigation only goes forward. The cases list item 100 before item 200, and Next is
        // clicked once when the item changes.
        if (editor->auction->text() != QLatin1String(c.item))
            click(Nav::Next);
        ASSERT_EQ(editor->auction->text(), c.item);
        // After a save or an Undo the editor is browsing again, so each case clicks Edit.
        if (!editor->Engine()->Editing())
            click(Nav::Edit);
        editor->maxBid->setText(QString::fromLatin1(c.typed));
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        click(Nav::Save);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
            EXPECT_FALSE(editor->Engine()->Editing());
        } else {
            ASSERT_EQ(prompts.prompter.asked().size(), 1u);
            EXPECT_EQ(prompts.prompter.last().text,
                      "The record could not be saved because of the folowing:\n\n" + c.told + "\n");
            EXPECT_TRUE(editor->Engine()->Editing());
            click(Nav::Undo);
        }
        EXPECT_EQ(snipe("Sni_MaximumBid", c.item).toDouble(), c.stored);
        prompts.prompter.clear();
    }

    // An amount stored by the program that the desktop would read two ways.
    const lw::test::ScopedDefaultLocale desktop(austrian);
    // 1.234 is stored directly, so the editor shows "1.234", which the Austrian desktop could also
    // read as 1234. A save that changes only the bidder treats the bid field as unchanged: no box
    // appears and 1.234 is kept.
    exec(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = 1.234 WHERE Sni_Auction = '300'"));
    open();
    // open() starts at row 0, item 100, so Next is clicked until 300 is shown.
    while (editor->auction->text() != QLatin1String("300"))
        click(Nav::Next);
    ASSERT_EQ(editor->maxBid->text(), "1.234");
    click(Nav::Edit);
    editor->bidder->setCurrentText(QStringLiteral("bob"));
    click(Nav::Save);
    EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
    EXPECT_EQ(snipe("Sni_Bidder", "300").toString(), "bob");
    EXPECT_EQ(snipe("Sni_MaximumBid", "300").toDouble(), 1.234);
}

// Item 999 has no watched auction, so the database refuses the insert. The error box names adding
// a record, and the editor stays in adding with the typed item.
TEST_F(Engine, ADatabaseRefusalShowsItsError) {
    open();
    click(Nav::New);
    editor->auction->setText("999"); // no such watched auction
    editor->bidder->setCurrentText("alice");
    editor->maxBid->setText("5");
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    click(Nav::Save);
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_TRUE(prompts.prompter.last().title.startsWith("Error Number "));
    EXPECT_TRUE(
        prompts.prompter.last().text.startsWith("The following error occured while Adding Record to Database."));
    EXPECT_TRUE(editor->Engine()->Adding());
    EXPECT_EQ(editor->auction->text(), "999");
    EXPECT_FALSE(scalar(QStringLiteral("SELECT COUNT(*) FROM Snipes WHERE Sni_Auction='999'")).toInt());
}

// After a delete, the editor lands on the previous record if there is one, and otherwise on the
// next. Deleting row 0 (100) shows 200, row 1 (200) shows 100, and row 2 (300) shows 200. Each
// case refills the three snipes first.
TEST_F(Engine, WhereTheEditorLandsAfterADelete) {
    const struct {
        int row;
        const char* landsOn; // "" = no record
        int remaining;
    } cases[] = {{0, "200", 2}, {1, "100", 2}, {2, "200", 2}};
    for (const auto& c : cases) {
        exec(QStringLiteral("DELETE FROM Snipes"));
        for (const char* item : {"100", "200", "300"})
            addSnipe(QString::fromLatin1(item), QStringLiteral("alice"), 10);
        open(QStringLiteral(" ORDER BY Sni_Auction"), c.row);
        click(Nav::Delete);
        EXPECT_EQ(editor->auction->text(), QString::fromLatin1(c.landsOn)) << c.row;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Snipes")).toInt(), c.remaining);
    }
    // The only record: no record, only New enabled, the defaults shown locked.
    open(QStringLiteral(" WHERE Sni_Auction='200'"));
    // With the only matching record gone, the editor shows the defaults read-only and enables New
    // alone.
    click(Nav::Delete);
    EXPECT_EQ(enabled(), "2");
    EXPECT_EQ(editor->status->text(), "WATCHING");
    EXPECT_TRUE(editor->status->isReadOnly());
}

// This watch editor reads WatchAuctions with WAuc_Item as its key. Deleting watch 100, which the
// snipe on 100 refers to, is refused by the database with kIntegrityViolation, and the record
// stays both shown and stored.
TEST_F(Engine, ARefusedDeleteKeepsTheRecord) {
    // A watched auction that a snipe refers to cannot go.
    class WatchEditor : public LWEditManager::EditorForm {
    public:
        WatchEditor()
            : EditorForm("frmTestWatch", "Watch",
                         {"SELECT WatchAuctions.* FROM WatchAuctions", "WatchAuctions", {"WAuc_Item"}, {}, true}) {
            item = new QLineEdit(Fields());
            SetTag(item, "Field;WAuc_Item;Alpha;NoDup;Item;NoNull;TextBox;;");
        }
        QLineEdit* item;
    } watch;
    watch.EditRecords({" WHERE WAuc_Item='100'", std::nullopt}, std::make_shared<cFormEvents>(), 0);
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    watch.NavButton(Nav::Delete)->click();
    EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Error Number %1").arg(lw::ado::err::kIntegrityViolation));
    EXPECT_TRUE(
        prompts.prompter.last().text.startsWith("The following error occured while attempting to delete the record:"));
    EXPECT_EQ(watch.item->text(), "100");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item='100'").toInt(), 1);
}

// The filter's quoted value contains "=", "AND" and doubled quotes. The preset read from it is the
// whole value with each doubled quote made single, and Sni_Basket=0 selects the basket whose data
// is 0.
TEST_F(Engine, NoMatchAsksAndAddsWithTheWherePresets) {
    addWatch(QStringLiteral("a = b AND 'c'"));
    // Answering Yes to "Add New Record" starts adding with the presets filled in and the item
    // editable.
    prompts.prompter.answer(lw::PromptAnswer::Yes);
    open(QStringLiteral(" WHERE Sni_Auction='a = b AND ''c''' AND Sni_Bidder='bob' AND Sni_Basket=0"));
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, "Add New Record");
    EXPECT_TRUE(editor->Engine()->Adding());
    EXPECT_EQ(editor->auction->text(), "a = b AND 'c'");
    EXPECT_EQ(editor->bidder->currentText(), "bob");
    EXPECT_EQ(editor->basket->currentIndex(), 0);
    EXPECT_FALSE(editor->auction->isReadOnly());
    editor->maxBid->setText("3");
    click(Nav::Save);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sni_Bidder FROM Snipes WHERE Sni_Auction=?"), {"a = b AND 'c'"}).toString(),
              "bob");

    // No: an empty browse with the defaults locked and only New enabled.
    prompts.prompter.answer(lw::PromptAnswer::No);
    open(QStringLiteral(" WHERE Sni_Auction='nothing'"));
    EXPECT_FALSE(editor->Engine()->Adding());
    EXPECT_EQ(enabled(), "2");
    EXPECT_TRUE(editor->secs->isReadOnly());
    EXPECT_EQ(editor->secs->text(), "30");
}

// A filter naming an unknown column fails to run. The result is one "Records are mixed up" box, no
// record and no adding.
TEST_F(Engine, AFilterThatCannotRunOpensNoRecord) {
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    open(QStringLiteral(" WHERE NoSuchColumn='1'"));
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, "Records are mixed up");
    EXPECT_FALSE(editor->Engine()->Adding());
    EXPECT_EQ(editor->auction->text(), "");
    EXPECT_EQ(enabled(), "2"); // a new record can still be added
}

TEST_F(Engine, KeySelectionShowsExactlyTheChosenRows) {
    events = std::make_shared<cFormEvents>();
    // Rows are chosen by value lists instead of a filter. They are shown in the given order, 300
    // before 100, not sorted, and item 200 is left out.
    editor->EditRecords({QString(), std::vector<QVariantList>{{"300", "alice"}, {"100", "alice"}}}, events, 1);
    EXPECT_EQ(editor->auction->text(), "100");
    click(Nav::Previous);
    EXPECT_EQ(editor->auction->text(), "300");
    EXPECT_EQ(editor->Engine()->Records().Count(), 2);
}

// Opening another selection while a record has typed changes asks a YesNoCancel "Confirm Close".
// Cancel keeps everything, Yes saves and then opens, and No discards and then opens.
TEST_F(Engine, UnsavedChangesAskSaveDiscardOrCancel) {
    open(QStringLiteral(" WHERE Sni_Auction='200'"));
    click(Nav::Edit);
    editor->maxBid->setText("20");
    // Cancel: the editor keeps its record, state and typed value.
    prompts.prompter.answer(lw::PromptAnswer::Cancel);
    open(QStringLiteral(" WHERE Sni_Auction='100'"));
    EXPECT_EQ(prompts.prompter.last().title, "Confirm Close");
    EXPECT_EQ(prompts.prompter.last().buttons, lw::PromptButtons::YesNoCancel);
    // Asked over the editor, whatever window the command came from.
    EXPECT_EQ(prompts.prompter.last().over.data(), static_cast<QObject*>(editor.get()));
    EXPECT_EQ(editor->auction->text(), "200");
    EXPECT_EQ(editor->maxBid->text(), "20");
    prompts.prompter.answer(lw::PromptAnswer::Cancel);
    // close() asks the same question and returns false on Cancel, so the editor stays open.
    EXPECT_FALSE(editor->close());
    EXPECT_EQ(prompts.prompter.last().over.data(), static_cast<QObject*>(editor.get()));
    // Save: written, then the new selection opens.
    prompts.prompter.answer(lw::PromptAnswer::Yes);
    open(QStringLiteral(" WHERE Sni_Auction='100'"));
    // snipe() reads item 200 by default, which is the record saved with 20.
    EXPECT_DOUBLE_EQ(snipe("Sni_MaximumBid").toDouble(), 20);
    EXPECT_EQ(editor->auction->text(), "100");
    // Discard: nothing written; and an edit without changes asks nothing.
    click(Nav::Edit);
    editor->maxBid->setText("30");
    prompts.prompter.answer(lw::PromptAnswer::No);
    open(QStringLiteral(" WHERE Sni_Auction='300'"));
    EXPECT_DOUBLE_EQ(snipe("Sni_MaximumBid", "100").toDouble(), 10);
    // Edit with no typed change, then close: no box is shown and close returns true.
    click(Nav::Edit);
    const size_t asked = prompts.prompter.asked().size();
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(prompts.prompter.asked().size(), asked);
}

// TwoTables edits a record made of an Auctions row and the SellerAuctions row with the same item,
// A1.
class TwoTables : public lw::test::EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        exec(QStringLiteral("INSERT INTO Auctions (Auc_Item, Auc_Description) VALUES ('A1', 'Lamp')"));
        exec(QStringLiteral("INSERT INTO SellerAuctions (SAuc_Item, SAuc_Relist, SAuc_Listing) VALUES ('A1', 0, 1)"));
    }
    lw::test::ScopedPrompter prompts;
    TestSellerEditor editor;
};

TEST_F(TwoTables, ARecordOfTwoTablesSavesBothOrNeither) {
    editor.EditRecords({QString(), std::nullopt}, std::make_shared<cFormEvents>(), 0);
    ASSERT_EQ(editor.item->text(), "A1");
    editor.NavButton(Nav::Edit)->click();
    editor.description->setText("Brass lamp");
    editor.listing->setText("2");
    editor.relist->setChecked(true);
    editor.NavButton(Nav::Save)->click();
    EXPECT_EQ(scalar("SELECT Auc_Description FROM Auctions").toString(), "Brass lamp");
    EXPECT_EQ(scalar("SELECT SAuc_Listing FROM SellerAuctions").toInt(), 2);
    EXPECT_TRUE(scalar("SELECT SAuc_Relist FROM SellerAuctions").toBool());

    // The trigger makes any update of SellerAuctions abort. Afterwards the Auctions row still
    // holds "Brass lamp", so its update was undone along with the refused one, and the editor
    // stays editing.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON SellerAuctions BEGIN SELECT RAISE(ABORT, 'refused'); "
                        "END"));
    editor.NavButton(Nav::Edit)->click();
    editor.description->setText("Iron lamp");
    editor.listing->setText("3");
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    editor.NavButton(Nav::Save)->click();
    EXPECT_TRUE(prompts.prompter.last().title.startsWith("Error Number"));
    EXPECT_EQ(scalar("SELECT Auc_Description FROM Auctions").toString(), "Brass lamp");
    EXPECT_EQ(scalar("SELECT SAuc_Listing FROM SellerAuctions").toInt(), 2);
    EXPECT_TRUE(editor.Engine()->Editing());
    exec(QStringLiteral("DROP TRIGGER refuse"));

    // A new record writes both rows, the joined one with the shared item number.
    editor.NavButton(Nav::Undo)->click();
    // Undo comes first because New is disabled while editing. A new record with item A2 inserts
    // one Auctions row and one SellerAuctions row keyed by the same item.
    editor.NavButton(Nav::New)->click();
    editor.item->setText("A2");
    editor.description->setText("Chair");
    editor.NavButton(Nav::Save)->click();
    EXPECT_EQ(scalar("SELECT Auc_Description FROM Auctions WHERE Auc_Item='A2'").toString(), "Chair");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SellerAuctions WHERE SAuc_Item='A2'").toInt(), 1);
    EXPECT_EQ(editor.item->text(), "A2");
}

} // namespace
