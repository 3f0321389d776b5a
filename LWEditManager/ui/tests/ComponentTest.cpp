// The component "Edit Manager": what it shares, the dispatch by record kind, the view menu
// and the settings page.
#include "LWEditManager/mMain.h"
#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/tests/ReadsAtOnce.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/cFormEvents.h"
#include "LWEditManager/ui/cSharer.h"
#include "LWEditManager/Settings.h"
#include "LWEditManager/ViewSelection.h"
#include "LWEditManager/ui/frmConfig.h"
#include "LWEditManager/ui/frmListsEdit.h"
#include "platform/Error.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/Recordset.h"
#include "LWTypeLibrary/IConfiguration.h"
#include "LWTypeLibrary/IViewMenu.h"
#include "LWTypeLibrary/cLinker.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

// A stand-in editor that records how the dispatch called it.
class RecordingEditor : public QWidget, public IEditor {
public:
    static inline int made = 0;
    static inline std::vector<std::pair<RecordSelection, int>> calls;
    RecordingEditor() { ++made; }
    void EditRecords(RecordSelection selection, std::shared_ptr<cFormEvents> events, int row) override {
        calls.emplace_back(std::move(selection), row);
        show();
        events->Activated();
    }
};

// The keys an editor was opened on, record by record.
std::vector<QVariantList> listsOf(const StoredKeys& stored) {
    std::vector<QVariantList> lists;
    for (size_t k = 0; k < stored.keys.Size(); ++k)
        lists.push_back(stored.keys.At(k));
    return lists;
}

class EditManagerComponent : public lw::test::EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        RecordingEditor::made = 0;
        RecordingEditor::calls.clear();
        EditorForms::Register(QStringLiteral("frmTaxEdit"), [] { return new RecordingEditor; });
    }
    void TearDown() override {
        EditorForms::CloseAll();
        EditFixture::TearDown();
    }
    lw::test::ScopedPrompter prompts;
};

TEST_F(EditManagerComponent, SharesItsPageAndViewMenuAndKeepsWhatItIsHanded) {
    cSharer sharer;
    EXPECT_EQ(sharer.Name(), "Edit Manager");
    EXPECT_EQ(sharer.Description(), "");
    EXPECT_TRUE(sharer.GetProcesses().isEmpty());
    EXPECT_TRUE(sharer.GetDisplays().isEmpty());
    LWTypeLibrary::cLinker linker;
    sharer.SetLinker(&linker);
    EXPECT_EQ(mMain::Linker(), &linker);
    auto renewed = lw::ado::Connection::create();
    sharer.SetConnection(renewed);
    EXPECT_EQ(mMain::Connection(), renewed);

    const auto first = sharer.GetConfigs();
    const auto second = sharer.GetConfigs();
    ASSERT_EQ(first.Count(), 1);
    ASSERT_EQ(second.Count(), 1);
    EXPECT_NE(first.At(0), second.At(0));
    EXPECT_EQ(first.At(0)->Name(), "Record Editor");
    EXPECT_TRUE(first.KeyAt(0).isEmpty());
    const auto menus = sharer.GetViewMenus();
    ASSERT_EQ(menus.Count(), 1);
    EXPECT_NE(menus.At(0), sharer.GetViewMenus().At(0));
    EXPECT_EQ(menus.At(0)->Key(), "RECORDEDITOR");
    EXPECT_EQ(menus.At(0)->Caption(), "Edit Selected Record");
    EXPECT_EQ(menus.At(0)->Interfaces(), "*");
}

TEST_F(EditManagerComponent, KindsWithoutAnEditorAreRefusedWithTheirMessage) {
    for (const char* kind : {"snipe", "Category", "LogEvent", ""}) {
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        cEditManager manager;
        manager.EditRecords(QString(), QString::fromLatin1(kind), conn, 0);
        ASSERT_FALSE(prompts.prompter.asked().empty());
        EXPECT_EQ(prompts.prompter.last().title, "Record Editor Error") << kind;
        EXPECT_TRUE(prompts.prompter.last().text.startsWith("Editing this type of record is not currently supported."));
        EXPECT_EQ(prompts.prompter.last().icon, lw::PromptIcon::Warning);
    }
    EXPECT_EQ(RecordingEditor::made, 0);
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    cEditManager().EditRecord(QStringLiteral("Snipe"), QStringLiteral("x"), conn);
    EXPECT_EQ(prompts.prompter.last().title, "Record Position Error");
}

TEST_F(EditManagerComponent, OneWindowPerKindReceivesEachSelection) {
    cEditManager manager;
    int activated = 0;
    QObject::connect(&manager, &cEditManager::Activated, [&] { ++activated; });
    auto other = lw::ado::Connection::create();
    manager.EditRecords(QStringLiteral(" WHERE TxR_State='CA'"), QStringLiteral("TaxRate"), other, 2);
    EXPECT_EQ(mMain::Connection(), other); // the caller's connection is the one used from now on
    manager.EditRecords(QString(), QStringLiteral("TaxRate"), conn, -1);
    EXPECT_EQ(RecordingEditor::made, 1);
    ASSERT_EQ(RecordingEditor::calls.size(), 2u);
    EXPECT_EQ(RecordingEditor::calls[0].first.whereSort, " WHERE TxR_State='CA'");
    EXPECT_EQ(RecordingEditor::calls[0].second, 2);
    EXPECT_EQ(RecordingEditor::calls[1].second, -1);
    EXPECT_EQ(activated, 2);
}

using lw::test::ReadsAtOnce;

TEST_F(EditManagerComponent, ViewMenuOpensTheViewsRowsByKey) {
    cSharer sharer;
    const auto menu = sharer.GetViewMenus().At(0);
    ReadsAtOnce reads(conn->DataSource());
    const ViewReadsScope lent(&reads);
    const QString view = QStringLiteral("SELECT * FROM TaxRates WHERE TxR_State LIKE 'N%' ORDER BY TxR_State DESC");
    reads.Show(conn, view, 3);
    menu->Execute(view, QStringLiteral("TaxRate"), conn, 3, 5);
    ASSERT_EQ(RecordingEditor::calls.size(), 1u);
    EXPECT_EQ(reads.said,
              QStringList{QStringLiteral("Finding the Selected Records... (closing the window stops the search)")});
    const auto& [selection, row] = RecordingEditor::calls[0];
    ASSERT_TRUE(selection.keys.has_value());
    const std::vector<QVariantList> keys = listsOf(*selection.keys);
    ASSERT_GT(keys.size(), 3u);
    EXPECT_EQ(row, 3);
    const QString first = keys.front().at(0).toString();
    EXPECT_TRUE(first.startsWith('N') || first.startsWith('n'));
    EXPECT_GE(first, keys.back().at(0).toString()); // in the view's order

    // A view without the key column: each row's record is the tax rate the view's query gives
    // it, read through that query, whatever rate other states share; the editor walks them all,
    // in the view's order.
    const auto keysOf = [&](const QString& sql) {
        std::vector<QVariantList> found;
        for (auto rs = conn->Execute(sql); !rs->Eof(); rs->MoveNext())
            found.push_back({rs->Collect(0)});
        return found;
    };
    reads.shown = {};
    menu->Execute(QStringLiteral("SELECT TxR_SalesTax FROM TaxRates where TxR_SalesTax > 1 ORDER BY TxR_SalesTax"),
                  QStringLiteral("TaxRate"), conn, 0, 0);
    ASSERT_EQ(RecordingEditor::calls.size(), 2u);
    ASSERT_TRUE(RecordingEditor::calls[1].first.keys.has_value());
    const auto taxed = keysOf(
        QStringLiteral("SELECT TxR_State, TxR_SalesTax FROM TaxRates WHERE TxR_SalesTax > 1 ORDER BY TxR_SalesTax"));
    ASSERT_GT(taxed.size(), 2u);
    EXPECT_EQ(listsOf(*RecordingEditor::calls[1].first.keys), taxed);
    const auto all = keysOf(QStringLiteral("SELECT TxR_State, TxR_SalesTax FROM TaxRates ORDER BY TxR_SalesTax"));
    ASSERT_GT(all.size(), taxed.size());
    menu->Execute(QStringLiteral("SELECT TxR_SalesTax FROM TaxRates ORDER BY TxR_SalesTax"), QStringLiteral("TaxRate"),
                  conn, 0, 0);
    ASSERT_EQ(RecordingEditor::calls.size(), 3u);
    EXPECT_EQ(listsOf(*RecordingEditor::calls[2].first.keys), all);
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

// Keys another program wrote into a whole-number key column: 5.5, which the editor would take
// as 6, and 3000000000, past the column's range, which it cannot take at all. The row showing
// either is refused, alone; every other row opens its own record, the editor walking the
// records whose keys it takes; those keys come made for the editor's store, which takes them as
// they are (the window's thread converts none).
TEST_F(EditManagerComponent, ViewMenuRefusesOnlyTheRowWhoseKeyTheEditorWouldTakeAsAnother) {
    EditorForms::Register(QStringLiteral("frmInventoryEdit"), [] { return new RecordingEditor; });
    exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000) "
                        "INSERT INTO Inventory (Inv_Index, Inv_Description) SELECT x, 'Item ' || x FROM c"));
    exec(QStringLiteral("INSERT INTO Inventory (Inv_Index, Inv_Description) VALUES (5.5, 'Five and a half')"));
    exec(QStringLiteral("INSERT INTO Inventory (Inv_Index, Inv_Description) VALUES (3000000000, 'Far')"));
    // The key shown, read through the view's query where it is not, and found by what the rows
    // show where the query cannot carry it.
    for (const char* sql :
         {"SELECT * FROM Inventory ORDER BY Inv_Description", "SELECT Inv_Description FROM Inventory ORDER BY 1",
          "SELECT Inv_Description FROM Inventory UNION SELECT 'Nothing'"}) {
        SCOPED_TRACE(sql);
        const QString view = QString::fromLatin1(sql);
        cSharer sharer;
        const auto menu = sharer.GetViewMenus().At(0);
        ReadsAtOnce reads(conn->DataSource());
        const ViewReadsScope lent(&reads);
        // The view's rows by what they show.
        const auto rowShowing = [&](const QString& description) {
            for (auto rs = conn->Execute(view); !rs->Eof(); rs->MoveNext())
                if (rs->Collect(QStringLiteral("Inv_Description")).toString() == description)
                    return int(rs->AbsolutePosition()) - 1;
            return -1;
        };

        struct Case {
            const char* shows;
            QVariant opened; // the key the editor shows first; none: refused
            const char* said;
        };
        const Case cases[] = {
            {"Five and a half", QVariant(),
             "The inventory item the selected row shows cannot be opened in the editor: its inventory number is 5.5, "
             "which the editor would take as 6, the inventory number of another inventory item."},
            {"Item 6", qlonglong(6), ""},
            {"Item 5", qlonglong(5), ""},
            {"Far", QVariant(),
             "The inventory item the selected row shows cannot be opened in the editor: its inventory number is "
             "3000000000, which the editor cannot take as an inventory number."},
            {"Item 1999", qlonglong(1999), ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.shows);
            const int row = rowShowing(QString::fromLatin1(c.shows));
            ASSERT_GE(row, 0);
            const EditorKind inventory = *FindEditorKind(QStringLiteral("InventoryItem"));
            reads.Show(conn, view, row, &inventory);
            RecordingEditor::calls.clear();
            prompts.prompter.clear();
            if (c.opened.isNull())
                prompts.prompter.answer(lw::PromptAnswer::Ok);
            menu->Execute(view, QStringLiteral("InventoryItem"), conn, row, row);
            if (c.opened.isNull()) {
                EXPECT_TRUE(RecordingEditor::calls.empty()) << "an editor opened";
                ASSERT_EQ(prompts.prompter.asked().size(), 1u);
                EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Record Editor Error"));
                EXPECT_TRUE(prompts.prompter.last().text.startsWith(QString::fromLatin1(c.said)))
                    << prompts.prompter.last().text.toStdString();
                continue;
            }
            EXPECT_TRUE(prompts.prompter.asked().empty());
            ASSERT_EQ(RecordingEditor::calls.size(), 1u);
            const auto& [selection, opened] = RecordingEditor::calls[0];
            ASSERT_TRUE(selection.keys.has_value());
            const std::vector<QVariantList> keys = listsOf(*selection.keys);
            EXPECT_EQ(keys.size(), size_t(scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt() - 2))
                << "a key the editor does not take was handed to it";
            ASSERT_GE(opened, 0);
            ASSERT_LT(size_t(opened), keys.size());
            EXPECT_EQ(keys[size_t(opened)], QVariantList{c.opened});
            // Made for the store's own key column: taken over as they are.
            RecordStore store;
            store.Open(conn, FindEditorKind(QStringLiteral("InventoryItem"))->baseSql, QStringLiteral(" WHERE 0"),
                       {QStringLiteral("Inv_Index")});
            EXPECT_EQ(selection.keys->forms, QStringList{RecordStore::KeyForm(
                                                 store.Columns().at(store.ColumnIndex(QStringLiteral("Inv_Index"))))});
        }
    }
}

// The view's SQL is the user's: it runs only where the view lends its reads, and only when it
// reads. Failures show under the dispatch's title; no editor opens.
TEST_F(EditManagerComponent, ViewMenuReadsOnlyWithTheViewsReadsAndShowsTheirFailures) {
    cSharer sharer;
    const auto menu = sharer.GetViewMenus().At(0);
    const QString view = QStringLiteral("SELECT *, '1001' AS Sni_Auction FROM pragma_optimize(65538)");
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    menu->Execute(QStringLiteral("SELECT * FROM TaxRates"), QStringLiteral("TaxRate"), conn, 0, 0);
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, "Record Editor Error");
    EXPECT_EQ(prompts.prompter.last().text,
              "The selected records can only be found from the data view that shows them.");

    ReadsAtOnce reads(conn->DataSource());
    const ViewReadsScope lent(&reads);
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    menu->Execute(view, QStringLiteral("TaxRate"), conn, 0, 0);
    ASSERT_EQ(prompts.prompter.asked().size(), 2u);
    EXPECT_EQ(prompts.prompter.last().title, "Record Editor Error");
    EXPECT_TRUE(prompts.prompter.last().text.startsWith("The query reads pragma_optimize, a PRAGMA"))
        << prompts.prompter.last().text.toStdString();
    EXPECT_EQ(RecordingEditor::made, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")).toInt(), 0);

    // A kind without an editor is refused as the dispatch refuses it, before anything is read.
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    menu->Execute(QStringLiteral("SELECT * FROM Categories"), QStringLiteral("Category"), conn, 0, 0);
    ASSERT_EQ(prompts.prompter.asked().size(), 3u);
    EXPECT_TRUE(prompts.prompter.last().text.startsWith("Editing this type of record is not currently supported."));
    EXPECT_EQ(reads.said.size(), 1);
}

TEST_F(EditManagerComponent, SettingsPageFirstOpening) {
    addUser(QStringLiteral("alice"));
    frmConfig page;
    page.LoadSettings();
    auto* users = page.findChild<QComboBox*>("cboUsers");
    ASSERT_TRUE(users);
    EXPECT_EQ(users->count(), 2);
    EXPECT_EQ(users->currentText(), "NO DEFAULT");
    for (const char* name : {"cboDefaultWatchCat", "cboBidderAucCategory", "cboSellerAucCategory"}) {
        auto* combo = page.findChild<QComboBox*>(name);
        ASSERT_TRUE(combo) << name;
        EXPECT_EQ(combo->currentIndex(), 0) << name;
    }
    auto* secs = page.findChild<QLineEdit*>("txtSnipeSecs");
    ASSERT_TRUE(secs);
    EXPECT_EQ(secs->text(), "30");

    // A stored bidder that is no longer an account selects the first entry.
    users->setCurrentIndex(0);
    secs->setText("nothing");
    // The refusal reaches the settings window, which stays open on the page; the page itself
    // shows nothing and stores nothing.
    try {
        page.Save();
        ADD_FAILURE() << "a refused page must not count as saved";
    } catch (const lw::Error& e) {
        EXPECT_TRUE(e.description().contains("Default Snipe Time")) << e.description().toStdString();
    }
    EXPECT_TRUE(prompts.prompter.asked().empty());
    EXPECT_EQ(Settings::DefaultBidder.Get(), "NO DEFAULT");
    secs->setText("25");
    page.Save();
    exec(QStringLiteral("DELETE FROM Users"));
    frmConfig again;
    again.LoadSettings();
    EXPECT_EQ(again.findChild<QComboBox*>("cboUsers")->currentText(), "NO DEFAULT");
    EXPECT_EQ(again.findChild<QLineEdit*>("txtSnipeSecs")->text(), "25");
}

TEST_F(EditManagerComponent, TheRefusalOfItsSettingsPageReachesTheSettingsWindow) {
    cSharer sharer;
    const auto page = sharer.GetConfigs().At(0);
    page->Load();
    auto* secs = page->hWnd()->findChild<QLineEdit*>("txtSnipeSecs");
    ASSERT_TRUE(secs);
    // The whole text is read: "30'000" is no 30, nor "45 seconds" 45.
    for (const char* refused : {"0", "-5", "soon", "30'000", "45 seconds"}) {
        SCOPED_TRACE(refused);
        secs->setText(QString::fromLatin1(refused));
        EXPECT_THROW(page->Save(), lw::Error);
        EXPECT_EQ(secs->text(), refused); // what was typed stays for the user to correct
        EXPECT_EQ(Settings::DefaultSnipeSecs.Get(), "30");
    }
    EXPECT_TRUE(prompts.prompter.asked().empty());
    secs->setText(QStringLiteral("12"));
    EXPECT_NO_THROW(page->Save());
    EXPECT_EQ(Settings::DefaultSnipeSecs.Get(), "12");
    page->Unload();
}

// The program's end (the shell ends every component, then closes the windows left) asks
// once about a record being edited, and only Save or Discard: no window may stay open.
TEST_F(EditManagerComponent, AtTheProgramsEndUnsavedEditsAreSavedOrDroppedAsTheUserSays) {
    EditorForms::Register(QStringLiteral("frmTaxEdit"), [] { return new frmTaxEdit; });
    cSharer sharer;
    const struct {
        const char* what;
        std::vector<lw::PromptAnswer> answers;
        const char* stored; // the tax rate read back afterwards
    } cases[] = {
        {"saved", {lw::PromptAnswer::Yes}, "7.5"},
        {"dropped", {lw::PromptAnswer::No}, "6"},
        // A save the validation refuses asks again, so nothing is dropped unasked.
        {"refused, then dropped", {lw::PromptAnswer::Yes, lw::PromptAnswer::Ok, lw::PromptAnswer::No}, "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("UPDATE TaxRates SET TxR_SalesTax = 6 WHERE TxR_State = 'NV'"));
        cEditManager().EditRecords(QStringLiteral(" WHERE TxR_State='NV'"), QStringLiteral("TaxRate"), conn);
        QPointer<QWidget> window = EditorForms::Window(QStringLiteral("frmTaxEdit"));
        ASSERT_TRUE(window && window->isVisible());
        window->findChild<QAbstractButton*>("cmdNav_9")->click();
        window->findChild<QLineEdit*>("txtFields_0")
            ->setText(QLatin1String(c.what).startsWith(QLatin1String("refused")) ? QStringLiteral("lots")
                                                                                 : QStringLiteral("7.5"));
        prompts.prompter.clear();
        for (const auto answer : c.answers)
            prompts.prompter.answer(answer);

        sharer.Terminate();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();

        int questions = 0;
        for (const auto& q : prompts.prompter.asked())
            if (q.title == QLatin1String("Confirm Close")) {
                ++questions;
                EXPECT_EQ(q.buttons, lw::PromptButtons::YesNo);
            }
        EXPECT_EQ(questions, QLatin1String(c.what).startsWith(QLatin1String("refused")) ? 2 : 1);
        EXPECT_EQ(prompts.prompter.pending(), 0);
        EXPECT_FALSE(window && window->isVisible());
        EXPECT_EQ(readBack(QStringLiteral("SELECT TxR_SalesTax FROM TaxRates WHERE TxR_State = 'NV'")).toString(),
                  c.stored);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
