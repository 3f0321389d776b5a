// What an editor saves is in the database for everyone: each save is read back through a
// second connection to the same file, never through the one that wrote it.
#include "LWEditManager/RecordStore.h"
#include "EditFixture.h"
#include "platform/Error.h"

using LWEditManager::RecordStore;

namespace {

class RecordStoreTest : public lw::test::EditFixture {
protected:
    // The user names and states as another program would read them now.
    QStringList fromOutside() const {
        auto other = lw::ado::Connection::create();
        other->Open(home.file(QStringLiteral("database.mdb")));
        QStringList out;
        for (auto rs = other->Execute(QStringLiteral("SELECT Usr_UserName, Usr_State FROM Users ORDER BY 1"));
             !rs->Eof(); rs->MoveNext())
            out << rs->Collect(0).toString() + u':' + rs->Collect(1).toString();
        other->Close();
        return out;
    }
    // The current record's value of `column`, read by the store.
    QString current(const RecordStore& store, const QString& column) const {
        const auto record = store.Current();
        const int at = store.ColumnIndex(column);
        return record && at >= 0 ? record->values.value(at).toString() : QStringLiteral("<none>");
    }
};

TEST_F(RecordStoreTest, AnUpdateAnInsertAndADeleteAreCommittedAndTheRenamedRecordIsKept) {
    addUser(QStringLiteral("alice"));
    addUser(QStringLiteral("bob"));
    RecordStore store;
    // The key column goes by another name in the editor's query than in its table.
    store.Open(conn, QStringLiteral("SELECT Usr_UserName AS UserName, Usr_Password AS Password, Usr_State AS State "
                                    "FROM Users"),
               QStringLiteral(" ORDER BY Usr_UserName"), {QStringLiteral("UserName")});
    ASSERT_EQ(store.Count(), 2);
    ASSERT_EQ(current(store, QStringLiteral("UserName")), QStringLiteral("alice"));

    auto read = store.Current();
    ASSERT_TRUE(read);
    store.Update(*read, {{QStringLiteral("State"), QStringLiteral("NY")}});
    EXPECT_EQ(fromOutside(), QStringList({"alice:NY", "bob:CA"}));

    // Renaming changes the key the record is found by: the editor keeps showing it.
    read = store.Current();
    ASSERT_TRUE(read);
    store.Update(*read, {{QStringLiteral("UserName"), QStringLiteral("alicia")}});
    EXPECT_EQ(current(store, QStringLiteral("UserName")), QStringLiteral("alicia"));
    EXPECT_EQ(current(store, QStringLiteral("State")), QStringLiteral("NY"));
    EXPECT_EQ(fromOutside(), QStringList({"alicia:NY", "bob:CA"}));

    store.Insert({{QStringLiteral("UserName"), QStringLiteral("carol")},
                  {QStringLiteral("Password"), QStringLiteral("pw")},
                  {QStringLiteral("State"), QStringLiteral("TX")}});
    EXPECT_EQ(store.Count(), 3);
    EXPECT_EQ(current(store, QStringLiteral("UserName")), QStringLiteral("carol"));
    EXPECT_EQ(fromOutside(), QStringList({"alicia:NY", "bob:CA", "carol:TX"}));

    store.Delete();
    EXPECT_EQ(store.Count(), 2);
    EXPECT_EQ(fromOutside(), QStringList({"alicia:NY", "bob:CA"}));
}

// Keys taken over from a view: those of every record are kept in their order, and a key of
// another number of values than the store has key columns is refused, not cut or filled.
TEST_F(RecordStoreTest, KeysGivenAreKeptInTheirOrderAndAKeyOfTheWrongSizeIsRefused) {
    for (const char* name : {"alice", "bob", "carol"})
        addUser(QString::fromLatin1(name));
    const QString base = QStringLiteral("SELECT Usr_UserName, Usr_State FROM Users");
    const QStringList keyColumns{QStringLiteral("Usr_UserName")};
    RecordStore store;
    store.OpenKeys(
        conn, base, keyColumns,
        LWEditManager::StoredKeys(std::vector<QVariantList>{{QStringLiteral("carol")}, {QStringLiteral("alice")}}));
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(current(store, QStringLiteral("Usr_UserName")), QStringLiteral("carol"));
    store.MoveNext();
    EXPECT_EQ(current(store, QStringLiteral("Usr_UserName")), QStringLiteral("alice"));

    for (const std::vector<QVariantList>& keys :
         {std::vector<QVariantList>{{QStringLiteral("alice")}, {QStringLiteral("bob"), QStringLiteral("CA")}},
          std::vector<QVariantList>{{QStringLiteral("alice"), QStringLiteral("CA")}}, std::vector<QVariantList>{{}}}) {
        SCOPED_TRACE(keys.size());
        EXPECT_THROW(store.OpenKeys(conn, base, keyColumns, LWEditManager::StoredKeys(keys)), lw::Error);
    }
}

// Keys made elsewhere for the store (StoredKeys with forms) are taken as they are only when
// made for its very key columns: keys made for columns of another form are converted here
// (and refused when they do not fit), keys of another width refused, whatever forms they name.
TEST_F(RecordStoreTest, KeysMadeElsewhereAreTakenAsTheyAreOnlyWhenMadeForItsOwnKeyColumns) {
    for (const char* name : {"alice", "bob"})
        addUser(QString::fromLatin1(name));
    const QString base = QStringLiteral("SELECT Usr_UserName, Usr_State FROM Users");
    const QStringList keyColumns{QStringLiteral("Usr_UserName")};
    RecordStore store;
    store.Open(conn, base, QString(), keyColumns);
    const QString own = RecordStore::KeyForm(store.Columns().at(store.ColumnIndex(QStringLiteral("Usr_UserName"))));
    const auto made = [](int width, const std::vector<QVariantList>& keys, const QStringList& forms) {
        LWEditManager::RecordKeys block(width);
        for (const QVariantList& key : keys)
            block.Append(key);
        return LWEditManager::StoredKeys(std::move(block), forms);
    };

    // Made for its own column: taken, in their order.
    store.OpenKeys(conn, base, keyColumns, made(1, {{QStringLiteral("bob")}, {QStringLiteral("alice")}}, {own}));
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(current(store, QStringLiteral("Usr_UserName")), QStringLiteral("bob"));

    const QString tooLong(60, u'x'); // the column holds 50 characters
    struct Case {
        const char* name;
        LWEditManager::StoredKeys keys;
    };
    const Case refused[] = {
        {"made for a wider text column", made(1, {{QStringLiteral("alice")}, {tooLong}}, {QStringLiteral("202(100)")})},
        {"made for a whole-number column", made(1, {{tooLong}}, {QStringLiteral("3(0)")})},
        {"two values a key, naming its form", made(2, {{QStringLiteral("alice"), QStringLiteral("CA")}}, {own})},
        {"two values a key, naming two forms", made(2, {{QStringLiteral("alice"), QStringLiteral("CA")}}, {own, own})},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(store.OpenKeys(conn, base, keyColumns, c.keys), lw::Error);
    }
}

} // namespace
