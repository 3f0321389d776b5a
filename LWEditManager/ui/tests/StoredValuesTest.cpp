// The editors judge a value as it will be stored: a whole-number field takes no fraction,
// money counts in the cents it is stored and sent with, a length in characters; every
// refusal names the field by its caption. A value stored before is kept when another field
// is saved, and "Send Now" hands over nothing the rules refuse.
#include "EditorStandIns.h"

#include "LWEditManager/RecordEditorConfig.h"
#include "LWEditManager/Settings.h"
#include "LWEditManager/TextValues.h"
#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cSendGuard.h"
#include "LWTypeLibrary/cLinker.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestLocale.h"
#include "tests/support/WholeNumberTexts.h"
#include "platform/ado/Catalog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

// One field of one editor, and where its value is stored.
struct Field {
    const char* kind;
    const char* where;
    const char* table;
    const char* control;
    const char* column;
};
const Field kSnipeSeconds{"Snipe", " WHERE Sni_Auction='1001'", "Snipes", "txtFields_2", "Sni_SnipeTime"};
const Field kSnipeQuantity{"Snipe", " WHERE Sni_Auction='1001'", "Snipes", "txtFields_0", "Sni_Quantity"};
const Field kMaximumBid{"Snipe", " WHERE Sni_Auction='1001'", "Snipes", "txtFields_1", "Sni_MaximumBid"};
const Field kWatchQuantity{"WatchAuction", " WHERE WAuc_Item='1001'", "WatchAuctions", "txtFields_9", "WAuc_Quantity"};
const Field kDescription{"WatchAuction", " WHERE WAuc_Item='1001'", "WatchAuctions", "txtFields_3", "WAuc_Description"};
const Field kFirstName{"eBayUser", " WHERE Bid_UserName='mary'", "eBayUsers", "txtFields_5", "Bid_FirstName"};

class StoredValues : public lw::test::EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        LWParseEngine::cSendGuard::ResetForTesting();
        mMain::SetLinker(&linker);
        // The seam every bid leaves by: nothing here reaches a site, it is only counted.
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::DownloadRequested,
                         [this](const LWTypeLibrary::IDownloadablePtr&) { ++handed; });
        addUser(QStringLiteral("alice"));
        addWatch(QStringLiteral("1001"));
        exec(QStringLiteral("UPDATE WatchAuctions SET WAuc_EndTime = '2031-01-01 12:00:00', WAuc_Quantity = 4"));
        exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Quantity, "
                            "Sni_SnipeTime) VALUES ('1001', 'alice', 7.5, 2, 20)"));
    }
    void TearDown() override {
        closeAll();
        LWParseEngine::cEBayClock::ResetForTesting();
        LWParseEngine::cSendGuard::ResetForTesting();
        EditFixture::TearDown();
    }
    void closeAll() {
        EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EditorForm* open(const char* kind, const char* whereSort) {
        return lw::test::OpenEditor(QString::fromLatin1(kind), QString::fromLatin1(whereSort), conn);
    }
    QLineEdit* box(EditorForm* form, const char* name) {
        return form->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    void click(EditorForm* form, int nav) { form->NavButton(nav)->click(); }
    void sendNow(EditorForm* form) {
        auto* button = form->findChild<QAbstractButton*>(QStringLiteral("cmdSendNow"));
        ASSERT_TRUE(button && button->isEnabled());
        button->click();
    }
    // Types `typed` into `control` of the record shown and saves; the refusal shown, if any.
    QString typeAndSave(EditorForm* form, const char* control, const QString& typed) {
        prompts.prompter.clear();
        click(form, cEditMaster::Edit);
        box(form, control)->setText(typed);
        prompts.prompter.answer(lw::PromptAnswer::Ok); // for a refusal, if one comes
        click(form, cEditMaster::Save);
        if (prompts.prompter.asked().empty()) {
            prompts.prompter.clear(); // the answer kept for a refusal
            return QString();
        }
        EXPECT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(prompts.prompter.last().title, "Validation error");
        return prompts.prompter.last().text;
    }

    lw::test::ScopedFakeClock time{lw::wallTime(2031, 1, 1, 11, 0, 0)};
    LWTypeLibrary::cLinker linker;
    lw::test::ScopedPrompter prompts;
    int handed = 0;
};

TEST_F(StoredValues, AWholeNumberOrMoneyIsStoredAsTypedOrRefusedAndSendNowSendsNothingRefused) {
    const struct {
        const Field& field;
        const char* typed;
        const char* refusal; // null: stored exactly as typed
    } cases[] = {
        {kSnipeSeconds, "0.4", "The Snipe Seconds must be a whole number."},
        {kSnipeSeconds, "1.5", "The Snipe Seconds must be a whole number."},
        {kSnipeSeconds, "2.5", "The Snipe Seconds must be a whole number."},
        {kSnipeSeconds, "0", "The Snipe Seconds must be more than 0."},
        {kSnipeSeconds, "-1", "The Snipe Seconds must be more than 0."},
        {kSnipeSeconds, "45", nullptr},
        {kSnipeQuantity, "0.4", "The Quantity must be a whole number."},
        {kSnipeQuantity, "1.5", "The Quantity must be a whole number."},
        {kSnipeQuantity, "2.5", "The Quantity must be a whole number."},
        {kSnipeQuantity, "0", "The Quantity must be at least 1."},
        {kSnipeQuantity, "-1", "The Quantity must be at least 1."},
        {kSnipeQuantity, "3", nullptr},
        // The site gets the bid in whole cents: 0.001 and 0.004 would be a bid of 0.00, and
        // 0.005 a bid of 0.01, more than the snipe's maximum.
        {kMaximumBid, "0.001", "The Maximum Bid must be more than 0."},
        {kMaximumBid, "0.004", "The Maximum Bid must be more than 0."},
        {kMaximumBid, "0.005", "The Maximum Bid must have at most 2 decimals."},
        {kMaximumBid, "0.01", nullptr},
        {kWatchQuantity, "0.4", "The Quantity must be a whole number."},
        {kWatchQuantity, "1.5", "The Quantity must be a whole number."},
        {kWatchQuantity, "2.5", "The Quantity must be a whole number."},
        {kWatchQuantity, "0", nullptr},
        {kWatchQuantity, "-1", nullptr},
    };
    for (const auto& c : cases) {
        const Field& f = c.field;
        SCOPED_TRACE(QStringLiteral("%1 %2 \"%3\"")
                         .arg(QLatin1String(f.kind), QLatin1String(f.column), QLatin1String(c.typed))
                         .toStdString());
        const auto stored = [&] {
            return scalar(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(f.column), QLatin1String(f.table)));
        };
        const QVariant before = stored();
        handed = 0;
        EditorForm* form = open(f.kind, f.where);
        ASSERT_TRUE(form);
        const QString refusal = typeAndSave(form, f.control, QString::fromLatin1(c.typed));
        if (!c.refusal) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            EXPECT_EQ(ValueText(stored()), QLatin1String(c.typed));
            EXPECT_EQ(box(form, f.control)->text(), QLatin1String(c.typed)); // shown as stored
        } else {
            EXPECT_TRUE(refusal.contains(QLatin1String(c.refusal))) << refusal.toStdString();
            // The heading and one reason.
            EXPECT_EQ(refusal.split(u'\n', Qt::SkipEmptyParts).size(), 2) << refusal.toStdString();
            EXPECT_EQ(stored(), before);
            EXPECT_TRUE(form->Engine()->Editing()); // the typed value stays for the user to mend
            if (&f != &kWatchQuantity) {
                // Sent from the screen, the refused value is not saved and so not sent.
                prompts.prompter.clear();
                prompts.prompter.answer(lw::PromptAnswer::Yes)
                    .answer(lw::PromptAnswer::Ok)
                    .answer(lw::PromptAnswer::Ok);
                sendNow(form);
                EXPECT_EQ(prompts.prompter.asked().size(), 3u);
                if (prompts.prompter.asked().size() == 3u) {
                    EXPECT_TRUE(prompts.prompter.asked()[1].text.contains(QLatin1String(c.refusal)));
                    EXPECT_EQ(prompts.prompter.last().title, "Snipe Update Error");
                }
                EXPECT_EQ(stored(), before);
                prompts.prompter.clear();
            }
            if (form->isVisible()) // a window that sent its bid has closed
                click(form, cEditMaster::Undo);
        }
        EXPECT_EQ(handed, 0);
        exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(QLatin1String(f.table), QLatin1String(f.column)), {before});
        closeAll();
    }
}

// The settings' Default Snipe Time takes a whole number as the snipe editor's Snipe Seconds
// does, and refuses the rest in its words: "12,50" on a German desktop is no 12.5 shown and 13
// given to new snipes. What the page stores is what new snipes get.
TEST_F(StoredValues, TheDefaultSnipeTimeTakesWhatTheSnipeEditorTakesInItsWords) {
    namespace cfg = LWEditManager::RecordEditorConfig;
    const auto columnDefault = [&] {
        lw::ado::Catalog catalog(*conn);
        const auto table = catalog.table(QStringLiteral("Snipes"));
        const auto* column = table.column(QStringLiteral("Sni_SnipeTime"));
        return column ? column->defaultValue : QStringLiteral("?");
    };
    for (const lw::test::WholeNumberText& c : lw::test::kWholeNumberTexts) {
        SCOPED_TRACE(c.desktop.name().toStdString() + " [" + c.typed.toStdString() + "]");
        const lw::test::ScopedDefaultLocale desktop(c.desktop);
        struct {
            const Field& field;
            const char* caption;
            const char* refusal;
        } const fields[] = {{kSnipeSeconds, "The Snipe Seconds", c.seconds},
                            {kSnipeQuantity, "The Quantity", c.quantity}};
        for (const auto& f : fields) {
            SCOPED_TRACE(f.caption);
            const QString stored = QStringLiteral("SELECT %1 FROM Snipes").arg(QLatin1String(f.field.column));
            const QVariant before = scalar(stored);
            EditorForm* form = open(f.field.kind, f.field.where);
            ASSERT_TRUE(form);
            const QString refusal = typeAndSave(form, f.field.control, c.typed);
            if (f.refusal) {
                EXPECT_TRUE(refusal.contains(QLatin1String(f.caption) + QLatin1String(f.refusal)))
                    << refusal.toStdString();
                EXPECT_EQ(scalar(stored), before);
                click(form, cEditMaster::Undo);
            } else {
                EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
                EXPECT_EQ(scalar(stored).toInt(), c.taken);
            }
            exec(QStringLiteral("UPDATE Snipes SET %1 = ?").arg(QLatin1String(f.field.column)), {before});
            closeAll();
        }

        const QString settingBefore = Settings::DefaultSnipeSecs.Get();
        const QString defaultBefore = columnDefault();
        const QStringList failures =
            cfg::Save(conn, {cfg::NoDefault, std::nullopt, std::nullopt, std::nullopt, c.typed});
        if (c.seconds) {
            EXPECT_EQ(failures, QStringList{QStringLiteral("The Default Snipe Time") + QLatin1String(c.seconds) +
                                            QStringLiteral("  The Record Editor settings were not saved.")});
            EXPECT_EQ(Settings::DefaultSnipeSecs.Get(), settingBefore);
            EXPECT_EQ(columnDefault(), defaultBefore);
        } else {
            EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
            EXPECT_EQ(Settings::DefaultSnipeSecs.Get(), QString::number(c.taken)); // what the page shows next
            EXPECT_EQ(columnDefault(), QString::number(c.taken));                  // what new snipes get
        }
    }
}

// A new record is judged as an edited one is: nothing is rounded unseen on its way in, and
// an over-long text is refused in the editor's words, not the database's.
TEST_F(StoredValues, ANewRecordIsJudgedByTheSameRules) {
    addWatch(QStringLiteral("1002"));
    addEBayUser(QStringLiteral("mary"));
    // The record as it would be added; the case's field takes its own value.
    struct Value {
        const char* control;
        QString typed;
    };
    const QList<Value> snipe = {{"txtFields_3", QStringLiteral("1002")},
                                {"txtFields_1", QStringLiteral("10.25")},
                                {"txtFields_0", QStringLiteral("2")},
                                {"txtFields_2", QStringLiteral("20")}};
    const QList<Value> watch = {{"txtFields_1", QStringLiteral("1003")}};
    const QList<Value> person = {{"txtFields_8", QStringLiteral("nina")}};
    const struct {
        const Field& field;
        const QList<Value>& record;
        QString typed;
        const char* refusal;
        const char* count; // rows the added record would make
    } cases[] = {
        // Written with four decimals: a German desktop reads "10.005" as 10005, which is refused
        // for that before its decimals are counted.
        {kMaximumBid, snipe, QStringLiteral("10.0050"), "The Maximum Bid must have at most 2 decimals.",
         "SELECT COUNT(*) FROM Snipes WHERE Sni_Auction = '1002'"},
        {kMaximumBid, snipe, QStringLiteral("0.004"), "The Maximum Bid must be more than 0.",
         "SELECT COUNT(*) FROM Snipes WHERE Sni_Auction = '1002'"},
        {kSnipeQuantity, snipe, QStringLiteral("1.5"), "The Quantity must be a whole number.",
         "SELECT COUNT(*) FROM Snipes WHERE Sni_Auction = '1002'"},
        {kSnipeSeconds, snipe, QStringLiteral("3000000000"), "The Snipe Seconds must not be more than 2147483647.",
         "SELECT COUNT(*) FROM Snipes WHERE Sni_Auction = '1002'"},
        {kWatchQuantity, watch, QStringLiteral("2.5"), "The Quantity must be a whole number.",
         "SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item = '1003'"},
        {kDescription, watch, QString(51, u'x'), "The Description must not be longer than 50 characters; it has 51.",
         "SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item = '1003'"},
        {kFirstName, person, QString(51, u'x'), "The First Name must not be longer than 50 characters; it has 51.",
         "SELECT COUNT(*) FROM eBayUsers WHERE Bid_UserName = 'nina'"},
    };
    for (const auto& c : cases) {
        const Field& f = c.field;
        SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(QLatin1String(f.column), c.typed.left(12)).toStdString());
        EditorForm* form = open(f.kind, f.where);
        ASSERT_TRUE(form);
        click(form, cEditMaster::New);
        ASSERT_TRUE(form->Engine()->Adding());
        if (auto* bidder = form->findChild<QComboBox*>(QStringLiteral("cboFields_101")); bidder && &c.record == &snipe)
            bidder->setCurrentIndex(bidder->findText(QStringLiteral("alice")));
        for (const Value& v : c.record)
            box(form, v.control)->setText(v.typed);
        box(form, f.control)->setText(c.typed);
        prompts.prompter.clear();
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        click(form, cEditMaster::Save);
        EXPECT_EQ(prompts.prompter.asked().size(), 1u);
        const QString told = prompts.prompter.asked().empty() ? QString() : prompts.prompter.last().text;
        EXPECT_TRUE(told.startsWith(QLatin1String("The record could not be saved"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String(c.refusal))) << told.toStdString();
        EXPECT_EQ(scalar(QString::fromLatin1(c.count)).toInt(), 0);
        EXPECT_TRUE(form->Engine()->Adding()); // the typed values stay for the user to mend
        EXPECT_EQ(box(form, f.control)->text(), c.typed);
        if (form->Engine()->Adding())
            click(form, cEditMaster::Undo);
        closeAll();
        prompts.prompter.clear();
        exec(QString::fromLatin1(c.count).replace(QLatin1String("SELECT COUNT(*)"), QLatin1String("DELETE")));
    }

    // The same record with values its columns keep exactly is added as typed.
    EditorForm* form = open(kMaximumBid.kind, kMaximumBid.where);
    ASSERT_TRUE(form);
    click(form, cEditMaster::New);
    auto* bidder = form->findChild<QComboBox*>(QStringLiteral("cboFields_101"));
    ASSERT_TRUE(bidder);
    bidder->setCurrentIndex(bidder->findText(QStringLiteral("alice")));
    for (const Value& v : snipe)
        box(form, v.control)->setText(v.typed);
    prompts.prompter.clear();
    click(form, cEditMaster::Save);
    EXPECT_TRUE(prompts.prompter.asked().empty());
    EXPECT_FALSE(form->Engine()->Adding());
    EXPECT_EQ(ValueText(scalar(QStringLiteral("SELECT Sni_MaximumBid FROM Snipes WHERE Sni_Auction = '1002'"))),
              "10.25");
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sni_Quantity FROM Snipes WHERE Sni_Auction = '1002'")).toInt(), 2);
}

// A row the program wrote past today's rules: "Send Now" in the editor shows the send
// guard's reason and hands nothing over.
TEST_F(StoredValues, SendNowHandsOverNoStoredBidThatComesToNothing) {
    const struct {
        const char* set;
        const char* told;
    } cases[] = {
        {"Sni_Quantity = 0", "A bid for 0 items cannot go out"},
        {"Sni_MaximumBid = 0.004", "A maximum bid of 0.004 cannot go out: in whole cents it comes to 0.00."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        exec(QStringLiteral("UPDATE Snipes SET Sni_Quantity = 2, Sni_MaximumBid = 7.5"));
        exec(QStringLiteral("UPDATE Snipes SET %1").arg(QLatin1String(c.set)));
        EditorForm* form = open("Snipe", " WHERE Sni_Auction='1001'");
        ASSERT_TRUE(form);
        prompts.prompter.clear();
        prompts.prompter.answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::Ok);
        sendNow(form);
        EXPECT_EQ(prompts.prompter.asked().size(), 2u);
        EXPECT_EQ(prompts.prompter.last().title, "Snipe Update Error");
        EXPECT_TRUE(prompts.prompter.last().text.contains(QLatin1String(c.told)))
            << prompts.prompter.last().text.toStdString();
        EXPECT_EQ(handed, 0);
        EXPECT_FALSE(LWParseEngine::cSendGuard::InFlight(QStringLiteral("1001"), QStringLiteral("alice")));
        EXPECT_TRUE(form->isVisible()); // nothing went: the window stays
        closeAll();
    }
}

// The rules judge what the user changes; a value the program stored (a price as the site
// gave it) is kept as it is when another field of the record is saved.
TEST_F(StoredValues, AStoredValuePastTheRulesIsKeptWhenAnotherFieldIsSaved) {
    exec(QStringLiteral("UPDATE WatchAuctions SET WAuc_Price = 123456789.5"));
    EditorForm* form = open("WatchAuction", " WHERE WAuc_Item='1001'");
    ASSERT_TRUE(form);
    EXPECT_EQ(box(form, "txtFields_8")->text(), "123456789.5");
    EXPECT_EQ(typeAndSave(form, "txtFields_2", QStringLiteral("worth a look")), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT WAuc_Comments FROM WatchAuctions")).toString(), "worth a look");
    EXPECT_EQ(scalar(QStringLiteral("SELECT WAuc_Price FROM WatchAuctions")).toDouble(), 123456789.5);
    // Typed by the user, the same amount is judged.
    EXPECT_TRUE(typeAndSave(form, "txtFields_8", QStringLiteral("123456789.49"))
                    .contains(QStringLiteral("The Price must not be more than 99999999.99.")));
    click(form, cEditMaster::Undo);
    closeAll();

    // A snipe stored for 0 items keeps them when its bid is changed; its quantity is judged
    // once it is changed.
    exec(QStringLiteral("UPDATE Snipes SET Sni_Quantity = 0"));
    form = open("Snipe", " WHERE Sni_Auction='1001'");
    ASSERT_TRUE(form);
    EXPECT_EQ(typeAndSave(form, "txtFields_1", QStringLiteral("9.25")), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sni_MaximumBid FROM Snipes")).toDouble(), 9.25);
    EXPECT_TRUE(typeAndSave(form, "txtFields_0", QStringLiteral("-2"))
                    .contains(QStringLiteral("The Quantity must be at least 1.")));
    click(form, cEditMaster::Undo);
}

// Lengths are counted in characters, the unit the database's own limit counts and the
// message names; every refusal names the field by its caption, never by its column.
TEST_F(StoredValues, ALengthCountsCharactersAndEveryRefusalNamesTheFieldByItsCaption) {
    addEBayUser(QStringLiteral("mary"));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    const QString accented = QStringLiteral("e\u0301");          // one letter written as two characters
    const struct {
        const Field& field;
        QString typed;
        const char* refusal; // null: stored exactly as typed
    } cases[] = {
        {kDescription, emoji.repeated(30), nullptr},
        {kDescription, emoji.repeated(50), nullptr},
        {kDescription, emoji.repeated(51), "The Description must not be longer than 50 characters; it has 51."},
        {kDescription, accented.repeated(26),
         "The Description must not be longer than 50 characters; it has 52 (some accented letters and emoji count "
         "as more than one)."},
        {kFirstName, QString(51, u'x'), "The First Name must not be longer than 50 characters; it has 51."},
        {kSnipeQuantity, QStringLiteral("40000"), "The Quantity must not be more than 32767."},
        {kSnipeSeconds, QStringLiteral("3000000000"), "The Snipe Seconds must not be more than 2147483647."},
    };
    for (const auto& c : cases) {
        const Field& f = c.field;
        SCOPED_TRACE(QStringLiteral("%1 (%2 units)").arg(QLatin1String(f.column)).arg(c.typed.size()).toStdString());
        EditorForm* form = open(f.kind, f.where);
        ASSERT_TRUE(form);
        const QString refusal = typeAndSave(form, f.control, c.typed);
        const QString stored =
            scalar(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(f.column), QLatin1String(f.table))).toString();
        if (!c.refusal) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            EXPECT_EQ(stored, c.typed);
        } else {
            EXPECT_TRUE(refusal.contains(QLatin1String(c.refusal))) << refusal.toStdString();
            EXPECT_FALSE(refusal.contains(QLatin1String(f.column))) << refusal.toStdString();
            EXPECT_NE(stored, c.typed);
            click(form, cEditMaster::Undo);
        }
        closeAll();
    }
}

} // namespace
