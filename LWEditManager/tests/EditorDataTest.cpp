// Account passwords for an immediate bid, and the entries of the editors' lists.
#include "EditFixture.h"
#include "LWEditManager/EditorData.h"
#include "platform/Error.h"
#include "platform/Secrets.h"
#include "tests/support/QtPrinters.h"

using namespace LWEditManager;

namespace {

using EditorData = lw::test::EditFixture;

// Three names must each be refused with kPasswordError: an unknown user, a stored value that
// carries the protected form but cannot be read back, and a name holding quotes. The description
// may show neither the engine's own text nor the stored value.
TEST_F(EditorData, PasswordReadsBackAsTypedOrRaises) {
    addUser(QStringLiteral("alice"), lw::protectSecret(QStringLiteral("s3cret")));
    // A value stored unprotected is handed back as stored.
    addUser(QStringLiteral("old"), QStringLiteral("plain")); // written before passwords were protected
    addUser(QStringLiteral("broken"), QStringLiteral("{LWP1}AAAA"));
    EXPECT_EQ(GetUserPassword(QStringLiteral("alice")), "s3cret");
    EXPECT_EQ(GetUserPassword(QStringLiteral("old")), "plain");
    for (const char* refused : {"nobody", "broken", "alice' OR '1'='1"}) {
        try {
            GetUserPassword(QString::fromLatin1(refused));
            ADD_FAILURE() << refused << " gave a password";
        } catch (const lw::Error& e) {
            EXPECT_EQ(e.number(), kPasswordError);
            EXPECT_FALSE(e.description().contains("Microsoft")) << e.description().toStdString();
            EXPECT_FALSE(e.description().contains("AAAA"));
        }
    }
}

// IndexItems starts with a DEFAULT entry whose data is 0, then adds one entry for each row with a
// non-null text. The NULL-named basket is dropped, which leaves two entries.
TEST_F(EditorData, ListEntriesSkipNullTexts) {
    exec(QStringLiteral("INSERT INTO Baskets (Bas_Name, Bas_MaxItems, Bas_MaxExpense) VALUES ('Cameras', 2, 100)"));
    exec(QStringLiteral("INSERT INTO Baskets (Bas_Name, Bas_MaxItems, Bas_MaxExpense) VALUES (NULL, 1, 1)"));
    const auto items = IndexItems(QStringLiteral("SELECT Bas_Name, Bas_Index FROM [Baskets] ORDER BY Bas_Index"),
                                  QStringLiteral("Bas_Index"), QStringLiteral("Bas_Name"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "DEFAULT");
    EXPECT_EQ(items[0].itemData, 0);
    EXPECT_EQ(items[1].text, "Cameras");
    EXPECT_GT(items[1].itemData, 0);
    // With no rows there is no DEFAULT entry either.
    EXPECT_TRUE(IndexItems(QStringLiteral("SELECT * FROM Baskets WHERE 0"), "Bas_Index", "Bas_Name").empty());
    addUser(QStringLiteral("bob"));
    EXPECT_EQ(TextItems(QStringLiteral("SELECT Usr_UserName FROM Users"), QStringLiteral("Usr_UserName")),
              QStringList{"bob"});
    // A failing query throws instead of giving an empty list.
    EXPECT_THROW(TextItems(QStringLiteral("SELECT * FROM NoSuchTable"), QStringLiteral("x")), lw::Error);
}

} // namespace
