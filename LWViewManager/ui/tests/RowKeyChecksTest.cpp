// Edit Selected Record on a data view whose rows' keys are read through its query and kept by the
// window packed: every check made on a key holds as on the values read. A whole-number key that
// another program stored as 5.5, which the editor would take as 6, is refused; the row showing 5
// opens 5, and the row showing 6 opens 6.
#include "RowRecordsFixture.h"
#include "LWEditManager/ui/IEditor.h"
#include "LWEditManager/ui/cFormEvents.h"
#include "LWEditManager/ui/frmListsEdit.h"
#include "tests/support/QtPrinters.h"

using namespace LWViewManager;
using lw::test::RowRecords;

namespace {

// Notes the keys it was opened on and the one it shows first.
class KeysEditor : public QWidget, public LWEditManager::IEditor {
public:
    static inline std::vector<QVariantList> keys;
    static inline int opened = -1;
    static inline int calls = 0;
    void EditRecords(LWEditManager::RecordSelection selection, std::shared_ptr<LWEditManager::cFormEvents> events,
                     int row) override {
        keys.clear();
        if (selection.keys)
            for (size_t k = 0; k < selection.keys->keys.Size(); ++k)
                keys.push_back(selection.keys->keys.At(k));
        opened = row;
        ++calls;
        show();
        events->Activated();
    }
};

class RowKeyChecks : public lw::test::RecordCommandsTest {
protected:
    void SetUp() override {
        RecordCommandsTest::SetUp();
        KeysEditor::keys.clear();
        KeysEditor::opened = -1;
        KeysEditor::calls = 0;
        LWEditManager::EditorForms::Register(QStringLiteral("frmInventoryEdit"), [] { return new KeysEditor; });
        run(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 9) "
                           "INSERT INTO Inventory (Inv_Index, Inv_Description) SELECT x, 'Item ' || x FROM c"));
        run(QStringLiteral("INSERT INTO Inventory (Inv_Index, Inv_Description) VALUES (5.5, 'Five and a half')"));
    }
    int rowShowing(const QString& description) const {
        for (int row = 0; row < window->Model()->rowCount(); ++row)
            if (window->Model()->Text(row, 0) == description)
                return row;
        return -1;
    }
};

TEST_F(RowKeyChecks, AKeyTheEditorWouldTakeAsAnotherIsRefusedAndEveryOtherOpensItsOwn) {
    open(QStringLiteral("SELECT Inv_Description FROM Inventory ORDER BY 1"), QStringLiteral("InventoryItem"));
    ASSERT_EQ(window->Model()->rowCount(),
              conn->Execute(QStringLiteral("SELECT COUNT(*) FROM Inventory"))->Collect(0).toInt());
    struct Case {
        const char* shows;
        QVariant key;    // as the view read it
        QVariant opened; // the key the editor shows first; none: refused
    };
    const Case cases[] = {
        {"Five and a half", 5.5, QVariant()},
        {"Item 5", 5, 5},
        {"Item 6", 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        const int row = rowShowing(QString::fromLatin1(c.shows));
        ASSERT_GE(row, 0);
        const QVariantList key = window->Model()->RowKey(row);
        ASSERT_EQ(key.size(), 1);
        EXPECT_EQ(key[0].typeId(), c.key.typeId());
        EXPECT_EQ(key[0], c.key);

        const int callsBefore = KeysEditor::calls;
        prompts.prompter.clear();
        if (c.opened.isNull())
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        selectRow(row);
        editSelectedRecord();
        if (c.opened.isNull()) {
            ASSERT_TRUE(lw::test::waitFor([&] { return !prompts.prompter.asked().empty(); }, 20000));
            EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Record Editor Error"));
            EXPECT_TRUE(prompts.prompter.last().text.contains(
                QStringLiteral("its inventory number is 5.5, which the editor would take as 6")))
                << prompts.prompter.last().text.toStdString();
            EXPECT_TRUE(WaitForReads(20000));
            EXPECT_EQ(KeysEditor::calls, callsBefore) << "an editor opened";
            continue;
        }
        ASSERT_TRUE(lw::test::waitFor([&] { return KeysEditor::calls > callsBefore; }, 20000));
        EXPECT_TRUE(prompts.prompter.asked().empty());
        ASSERT_GE(KeysEditor::opened, 0);
        ASSERT_LT(size_t(KeysEditor::opened), KeysEditor::keys.size());
        const QVariantList shown = KeysEditor::keys[size_t(KeysEditor::opened)];
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].toLongLong(), c.opened.toLongLong());
        for (const QVariantList& walked : KeysEditor::keys)
            EXPECT_NE(walked, QVariantList{5.5}) << "the key the editor would take as another is in its walk";
    }
}

// Keys whose packed form just needs one byte more (inventory numbers 64 and 8192), among others,
// on a view that does not show them: each row opens its own item in the real editor, never the
// DEFAULT item (0) or another, and a save there changes that item alone.
TEST_F(RowRecords, AnItemWhoseKeyPacksAtAByteEdgeOpensItselfAndASaveChangesItAlone) {
    LWEditManager::EditorForms::Register(QStringLiteral("frmInventoryEdit"),
                                         [] { return new LWEditManager::frmInventoryEdit; });
    for (const int index : {63, 64, 65, 8192})
        run(QStringLiteral("INSERT INTO Inventory (Inv_Index, Inv_Description) VALUES (?, ?)"),
            {index, QStringLiteral("Item %1").arg(index)});
    QHash<QString, QString> itemShowing; // by description, with the DEFAULT item of every database
    for (auto items = conn->Execute(QStringLiteral("SELECT Inv_Index, Inv_Description FROM Inventory")); !items->Eof();
         items->MoveNext()) {
        itemShowing.insert(items->Collect(1).toString(), items->Collect(0).toString());
        m_seeded.insert(items->Collect(0).toString(), items->Collect(1));
    }
    ASSERT_TRUE(m_seeded.contains(QStringLiteral("0")));
    const Editing items{"frmInventoryEdit",
                        "txtData_0",
                        "seen",
                        "Inv_Index",
                        "SELECT group_concat(Inv_Index) FROM Inventory WHERE Inv_Description = 'seen'",
                        "UPDATE Inventory SET Inv_Description = ? WHERE Inv_Index = ?"};
    open(QStringLiteral("SELECT Inv_Description FROM Inventory"), QStringLiteral("InventoryItem"));
    ASSERT_EQ(window->Model()->rowCount(), itemShowing.size());
    for (int row = 0; row < window->Model()->rowCount(); ++row) {
        const QString item = itemShowing.value(window->Model()->Text(row, 0));
        SCOPED_TRACE(item.toStdString());
        selectRow(row);
        EXPECT_EQ(command(item, items), item);
    }
}

} // namespace
