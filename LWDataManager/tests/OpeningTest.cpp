// Opening, re-opening and upgrading the database file.
#include "DataManagerFixture.h"

#include "platform/Secrets.h"
#include "platform/ado/Errors.h"
#include "tests/support/ReadOnlyFile.h"

#include <QFile>
#include <QDir>

#include <sys/stat.h>

using namespace LWDataManager::test;

namespace {

// Fixture for opening tests. It adds a snapshot of the schema and all rows, and access to the
// CoreTables version in MetaTable. Setting that version to 10 makes the next opening run the
// structure update, which then records 11.
class Opening : public DataManagerFixture {
protected:
    // Everything a later opening could change: the schema text and every table's rows.
    QStringList snapshot(const LWTypeLibrary::ConnectionPtr& c) {
        // Schema text of every object, ordered by name, so that any added, dropped or rewritten
        // object changes the snapshot.
        QStringList out = rows(c, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
        for (const QString& table :
             rows(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
            out << table + QStringLiteral(":") +
                       rows(c, QStringLiteral("SELECT * FROM [%1] ORDER BY 1, 2").arg(table)).join(QLatin1Char(';'));
        return out;
    }
    static void setVersion(const LWTypeLibrary::ConnectionPtr& c, int version) {
        run(c, QStringLiteral("UPDATE MetaTable SET MT_Version = ? WHERE MT_Object = 'CoreTables'"), {version});
    }
    static int version(const LWTypeLibrary::ConnectionPtr& c) {
        return value(c, QStringLiteral("SELECT MT_Version FROM MetaTable WHERE MT_Object = 'CoreTables'")).toInt();
    }
};

// A new file must report "Creating new Database...", each structure step, the confirmation and
// then the after-opening steps. Comparing the whole list catches a missing, extra or reordered
// message.
TEST_F(Opening, NewFileReportsEveryStepInOrder) {
    open();
    const QStringList want = QStringList{QStringLiteral("Creating new Database...")} + structureTexts() +
                             QStringList{QStringLiteral("Data Structure Confirmed.  Opening Database...")} +
                             afterOpeningTexts();
    EXPECT_EQ(statuses, want);
}

// The first opening creates the file. The second must only verify and must leave the schema and
// every row identical, with nothing reported.
TEST_F(Opening, SecondOpeningReportsOnlyTheCheckAndChangesNothing) {
    QStringList before;
    {
        auto first = open();
        before = snapshot(first);
    }
    auto second = open();
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Verifying Database Structure...")} + afterOpeningTexts());
    EXPECT_EQ(snapshot(second), before);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
}

// Builds an old-format file: Sni_SystemComments is dropped, a snipe is added along with its
// auction and user, the CA rate is changed, WY is deleted, two column defaults are changed, and
// the version is set to 10. Opening it must run the structure update quietly and raise the version
// to 11.
TEST_F(Opening, OlderVersionGainsAMissingColumnAtTheEndAndKeepsItsRows) {
    {
        auto c = openFresh();
        lw::ado::Catalog(*c).dropColumn(QStringLiteral("Snipes"), QStringLiteral("Sni_SystemComments"));
        run(c, QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item) VALUES ('1')"));
        run(c, QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('bob', 'p')"));
        run(c,
            QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES ('1', 'bob', 12.5)"));
        run(c, QStringLiteral("UPDATE TaxRates SET TxR_SalesTax = 9 WHERE TxR_State = 'CA'"));
        run(c, QStringLiteral("DELETE FROM TaxRates WHERE TxR_State = 'WY'"));
        lw::ado::Catalog(*c).setColumnDefault(QStringLiteral("Snipes"), QStringLiteral("Sni_SnipeTime"),
                                              QStringLiteral("45"));
        lw::ado::Catalog(*c).setColumnDefault(QStringLiteral("Snipes"), QStringLiteral("Sni_Bidder"),
                                              QStringLiteral("\"bob\""));
        setVersion(c, 10);
    }
    auto c = open();
    EXPECT_EQ(statuses,
              QStringList{QStringLiteral("Verifying Database Structure...")} + structureTexts() + afterOpeningTexts());
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(version(c), 11);

    const lw::ado::Table snipes = lw::ado::Catalog(*c).table(QStringLiteral("Snipes"));
    // Nine columns with the re-added one last shows the column is appended, not put back where it
    // was.
    ASSERT_EQ(snipes.columns.size(), 9);
    EXPECT_EQ(snipes.columns.last().name, QStringLiteral("Sni_SystemComments"));
    // "1|12.5|1": the snipe survives and its new column is null.
    EXPECT_EQ(rows(c, QStringLiteral("SELECT Sni_Auction, Sni_MaximumBid, Sni_SystemComments IS NULL FROM Snipes")),
              QStringList{QStringLiteral("1|12.5|1")});
    // The schema's default comes back; one the schema does not give stays.
    EXPECT_EQ(snipes.column(QStringLiteral("Sni_SnipeTime"))->defaultValue, QStringLiteral("30"));
    EXPECT_EQ(snipes.column(QStringLiteral("Sni_Bidder"))->defaultValue, QStringLiteral("\"bob\""));
    // Core rows: the user's rate stays, a deleted one comes back.
    EXPECT_EQ(value(c, QStringLiteral("SELECT TxR_SalesTax FROM TaxRates WHERE TxR_State = 'CA'")).toDouble(), 9.0);
    EXPECT_EQ(value(c, QStringLiteral("SELECT TxR_SalesTax FROM TaxRates WHERE TxR_State = 'WY'")).toDouble(), 4.0);
    // 53 rows shows that WY came back once and that no other core row was doubled.
    EXPECT_EQ(value(c, QStringLiteral("SELECT count(*) FROM TaxRates")).toInt(), 53);
}

// Files written before Long keys stopped being declared "INTEGER" let the database number
// Inv_Index; the structure update declares it anew and keeps the rows.
TEST_F(Opening, OlderVersionStopsTheDatabaseNumberingInventory) {
    {
        auto c = openFresh();
        QString sql = value(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Inventory'")).toString();
        // The fresh schema must declare Inv_Index as "INT ", so the replace below changes
        // something. The older "INTEGER" declaration is what lets SQLite number the column, as the
        // insert marked "gets 6" relies on.
        ASSERT_TRUE(sql.contains(QLatin1String("\"Inv_Index\" INT ")));
        sql.replace(QLatin1String("\"Inv_Index\" INT "), QLatin1String("\"Inv_Index\" INTEGER "));
        run(c, QStringLiteral("DROP TABLE Inventory")); // its core row comes back with the update
        run(c, sql);
        run(c, QStringLiteral("INSERT INTO Inventory (Inv_Index, Inv_Description) VALUES (5, 'kept')"));
        // 6 is one past the largest number already there, 5.
        run(c, QStringLiteral("INSERT INTO Inventory (Inv_Description) VALUES ('numbered')")); // gets 6
        setVersion(c, 10);
    }
    auto c = open();
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    // 0|DEFAULT is the core row the update restores to the dropped and recreated table. Rows 5 and
    // 6 are kept.
    EXPECT_EQ(rows(c, QStringLiteral("SELECT Inv_Index, Inv_Description FROM Inventory ORDER BY 1")),
              (QStringList{QStringLiteral("0|DEFAULT"), QStringLiteral("5|kept"), QStringLiteral("6|numbered")}));
    // After the update the database no longer supplies Inv_Index, so a row without it is refused.
    EXPECT_NE(failureOf([&] { run(c, QStringLiteral("INSERT INTO Inventory (Inv_Description) VALUES ('x')")); }), 0);
    EXPECT_EQ(lw::ado::Catalog(*c).table(QStringLiteral("Inventory")).column(QStringLiteral("Inv_Index"))->type,
              lw::ado::adInteger);
}

// A file made by another program, holding only a Notes table. Opening it must throw
// ForeignDatabaseError with the path in the text, leave the bytes unchanged, and leave
// database.mdb alone in the folder.
TEST_F(Opening, AnotherProgramsDatabaseIsRefusedAndLeftAsItWas) {
    {
        auto c = lw::ado::Connection::create();
        c->Create(dbPath());
        run(c, QStringLiteral("CREATE TABLE Notes (n TEXT)"));
        run(c, QStringLiteral("INSERT INTO Notes VALUES ('keep me')"));
    }
    QByteArray before;
    {
        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }
    long number = 0;
    QString text;
    try {
        open();
    } catch (const lw::Error& e) {
        number = e.number();
        text = e.description();
    }
    EXPECT_EQ(number, LWDataManager::cDataManager::ForeignDatabaseError);
    EXPECT_TRUE(text.contains(dbPath())) << text.toStdString();
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("database.mdb")});
}

// A read-only file must be refused with UnwritableDatabaseError, in a message that starts with the
// path. The test is skipped where ReadOnlyFile cannot make the file read-only.
TEST_F(Opening, ADatabaseThatCannotBeWrittenIsRefused) {
    openFresh();
    lw::test::ReadOnlyFile readOnly(dbPath());
    if (!readOnly.ok())
        GTEST_SKIP() << "the file cannot be made read-only here";
    long number = 0;
    QString text;
    try {
        open();
    } catch (const lw::Error& e) {
        number = e.number();
        text = e.description();
    }
    EXPECT_EQ(number, LWDataManager::cDataManager::UnwritableDatabaseError);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Lotwise cannot write to its database ") + dbPath()))
        << text.toStdString();
}

TEST_F(Opening, ANewDatabaseIsItsOwnersAlone) {
    open();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dbPath()).constData(), &st), 0);
    // Masking with 0777 keeps only the permission bits. 0600 means the owner may read and write,
    // and the group and others get nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Three stored forms are seeded: clear text for bob, an already protected value for carol, and an
// empty string for dave. After the opening, bob's is protected and unprotects to the original.
// Carol's unprotects in one step, so it was not protected a second time. Dave's stays empty.
TEST_F(Opening, PasswordsStoredInClearAreProtectedAtTheOpeningAllTogether) {
    {
        auto c = openFresh();
        run(c, QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('bob', 'plain-bob')"));
        run(c, QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('carol', ?)"),
            {lw::protectSecret(QStringLiteral("kept-carol"))});
        run(c, QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('dave', '')"));
    }
    auto c = open();
    const auto stored = [&](const char* user) {
        return value(c, QStringLiteral("SELECT Usr_Password FROM Users WHERE Usr_UserName = ?"),
                     {QString::fromLatin1(user)})
            .toString();
    };
    EXPECT_TRUE(lw::isProtectedSecret(stored("bob")));
    EXPECT_EQ(lw::unprotectSecret(stored("bob")), QStringLiteral("plain-bob"));
    EXPECT_EQ(lw::unprotectSecret(stored("carol")), QStringLiteral("kept-carol"));
    EXPECT_EQ(stored("dave"), QString());
    // Closing the connection first means the bytes read below are the file as the program left it.
    c.reset();
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("plain-bob"));
}

// 200 copies of a 28-character phrase give 5600 bytes of plain text. The opening must fail after
// only "Verifying Database Structure...". The file must keep every byte, and no other file may
// appear beside it.
TEST_F(Opening, FileThatIsNotADatabaseFailsAndStaysAsItWas) {
    QByteArray bytes;
    for (int i = 0; i < 200; ++i)
        bytes += "this is not a database file ";
    {
        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    EXPECT_NE(failureOf([&] { open(); }), 0);
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Verifying Database Structure...")});
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("database.mdb")});
}

TEST_F(Opening, MissingFolderFailsWithTheCreationError) {
    statuses.clear();
    // A manager built directly, whose reports go to the fixture's list. A path inside a folder
    // that does not exist must make getConnection fail.
    LWDataManager::cDataManager manager([this](const QString& text, const QString&) { reports << text; });
    EXPECT_NE(failureOf([&] { manager.getConnection(home.file(QStringLiteral("no/such/folder/database.mdb"))); }), 0);
}

TEST_F(Opening, ProtectedPasswordRoundTripsAndTheFileNeverHoldsItInClear) {
    const QString password = QStringLiteral("Tr0ub4dor&3-horse");
    {
        auto c = openFresh();
        run(c, QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('bob', ?)"),
            {lw::protectSecret(password)});
        // The widest password the column is meant for fits it.
        QString widest;
        // 50 copies of a four-byte UTF-8 sequence, 200 bytes in all. Once protected, this must
        // still go into Usr_Password without failing.
        for (int i = 0; i < 50; ++i)
            widest += QString::fromUtf8("\xF0\x9F\x94\x91");
        EXPECT_EQ(failureOf([&] {
                      run(c, QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('wide', ?)"),
                          {lw::protectSecret(widest)});
                  }),
                  0);
        const QString stored =
            value(c, QStringLiteral("SELECT Usr_Password FROM Users WHERE Usr_UserName = 'bob'")).toString();
        EXPECT_NE(stored, password);
        EXPECT_EQ(lw::unprotectSecret(stored), password);
        // Nothing the views show carries it.
        EXPECT_FALSE(rows(c, QStringLiteral("SELECT * FROM IUsers")).join(QString()).contains(stored));
    }
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    EXPECT_FALSE(file.contains(password.toUtf8()));
    // Neither the clear password nor its base64 form may appear in the file, so the protection is
    // more than base64 encoding.
    EXPECT_FALSE(file.contains(password.toUtf8().toBase64()));
}

} // namespace
