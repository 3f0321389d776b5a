/*
 * Tests Connection against SQLite databases in temporary homes or the fixture's file. Open refuses
 * files that are missing or are not databases, and Create refuses files that exist; both read Jet
 * connection strings. Every connection enforces foreign keys, limits value length, and reports
 * another program's lock as busy. The remaining tests cover how SQLite failures map to error
 * numbers, single-statement execution with bound values, nested transactions, and procedures
 * stored with procedures::put and run by name.
 */
#include "AdoFixture.h"

#include "platform/ado/Procedures.h"

#include <QFile>
#include <sqlite3.h>
#include <thread>

namespace lw::ado::test {
namespace {

// Open does not create a missing file, and the connection stays closed after the failure.
TEST(ConnectionOpen, MissingFileIsRefusedAndNotCreated) {
    lw::test::TempHome home;
    const QString path = home.file(QStringLiteral("missing.mdb"));
    auto c = Connection::create();
    EXPECT_EQ(errorNumber([&] { c->Open(path); }), err::kProviderError);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(c->State(), adStateClosed);
}

// The file's bytes are compared after the failed Open, so Open must not write to a file it cannot
// read as a database.
TEST(ConnectionOpen, FileThatIsNotADatabaseIsRefusedAndLeftUnchanged) {
    lw::test::TempHome home;
    const QString path = home.file(QStringLiteral("notes.mdb"));
    const QByteArray content("This is a text file, not a database at all.\n");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    auto c = Connection::create();
    EXPECT_EQ(errorNumber([&] { c->Open(path); }), err::kProviderError);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
}

// Only the Data Source part of the connection string names the file; the other settings are
// accepted. The first connection exists only inside this block.
TEST(ConnectionOpen, CreateRefusesAnExistingFileAndOpenReadsAConnectionString) {
    lw::test::TempHome home;
    const QString path = home.file(QStringLiteral("database.mdb"));
    {
        auto c = Connection::create();
        c->Create(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
                  QStringLiteral(";Jet OLEDB:Engine Type=5;"));
        c->Execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
        c->Execute(QStringLiteral("INSERT INTO t VALUES (7)"));
    }
    // The file written above now exists, so a second Create on it is refused.
    EXPECT_EQ(errorNumber([&] { Connection::create()->Create(path); }), err::kDatabaseExists);
    auto c = Connection::create();
    c->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
            QStringLiteral(";Persist Security Info=False"));
    EXPECT_EQ(c->DataSource(), path);
    EXPECT_EQ(c->Execute(QStringLiteral("SELECT a FROM t"))->Fields()[0].Value().toInt(), 7);
}

TEST_F(AdoTest, EveryConnectionEnforcesForeignKeysAndWaitsForLocks) {
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    EXPECT_GT(sqlite3_busy_timeout(conn->handle(), 5000), -1);
    exec(QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)"));
    exec(QStringLiteral("CREATE TABLE child (id INTEGER PRIMARY KEY, parent INTEGER REFERENCES parent(id))"));
    exec(QStringLiteral("INSERT INTO parent VALUES (1)"));
    exec(QStringLiteral("INSERT INTO child VALUES (10, 1)"));
    // The parent row is referenced by child 10, and parent 99 does not exist, so both statements
    // break the foreign key.
    EXPECT_EQ(errorNumber([&] { exec(QStringLiteral("DELETE FROM parent WHERE id = 1")); }), err::kIntegrityViolation);
    EXPECT_EQ(errorNumber([&] { exec(QStringLiteral("INSERT INTO child VALUES (11, 99)")); }),
              err::kIntegrityViolation);
}

// A bound on the length of a value: each way a statement can build or read a longer one is
// refused at the bound, in words, and leaves the connection as usable as before.
TEST_F(AdoTest, AValueLongerThanTheConnectionsBoundIsRefusedInWords) {
    exec(QStringLiteral("CREATE TABLE t (v TEXT)"));
    // This 1,500,000-character row is stored before the bound is lowered, so reading it later must
    // be refused.
    exec(QStringLiteral("INSERT INTO t VALUES (printf('%.*c', 1500000, 'x'))"));
    // LimitValueLength returns the bound it replaces, here SQLite's default.
    EXPECT_EQ(conn->LimitValueLength(1024 * 1024), 1000000000); // SQLite's own bound before
    const QString refused =
        QStringLiteral("The query builds a value longer than 1 MB, the most one value may hold here; it was stopped "
                       "there.");
    // Each value exceeds 1,048,576: a 2,000,000-byte blob; hex of 600,000 bytes, which is
    // 1,200,000 characters; 2,000 spaces each replaced by 1,000 y's, which is 2,000,000; and the
    // stored 1,500,000-character row.
    for (const char* sql :
         {"SELECT zeroblob(2000000)", "SELECT hex(zeroblob(600000))",
          "SELECT replace(printf('%.*c', 2000, ' '), ' ', printf('%.*c', 1000, 'y'))", "SELECT v FROM t"})
        EXPECT_EQ(errorDescription([&] { scalar(QString::fromLatin1(sql)); }), refused) << sql;
    // Hex of 500,000 bytes is 1,000,000 characters, under the bound, and it succeeds after the
    // four refusals.
    EXPECT_EQ(scalar(QStringLiteral("SELECT length(hex(zeroblob(500000)))")).toInt(), 1000000);
}

// Another program (any SQLite tool) with the database open: its reader never holds back a
// write of ours; its writer makes ours fail soon, on this thread, with the busy text.
TEST(ConnectionOpen, AnotherProgramsReaderNeverHoldsBackOurWriteAndItsWriterIsReportedAsInUse) {
    // A second raw sqlite3 handle stands in for another program.
    lw::test::TempHome home;
    const QString path = home.file(QStringLiteral("database.mdb"));
    auto c = Connection::create();
    c->Create(path);
    c->Execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    // A created database uses write-ahead logging, which lets the other handle's open read
    // transaction coexist with our write.
    EXPECT_EQ(c->Execute(QStringLiteral("PRAGMA journal_mode"))->Collect(0).toString(), QStringLiteral("wal"));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const auto otherRuns = [&](const char* sql) { return sqlite3_exec(other, sql, nullptr, nullptr, nullptr); };
    ASSERT_EQ(otherRuns("BEGIN; SELECT count(*) FROM t;"), SQLITE_OK);
    EXPECT_NO_THROW(c->Execute(QStringLiteral("INSERT INTO t VALUES (1)")));
    // BEGIN IMMEDIATE takes the write lock, and it is held until the rollback below.
    ASSERT_EQ(otherRuns("COMMIT; BEGIN IMMEDIATE; INSERT INTO t VALUES (2);"), SQLITE_OK);
    try {
        c->Execute(QStringLiteral("INSERT INTO t VALUES (3)"));
        ADD_FAILURE() << "a write went through another program's write transaction";
    } catch (const lw::Error& e) {
        EXPECT_TRUE(isBusy(e));
        EXPECT_EQ(e.description(), QStringLiteral("The database is in use by another program"));
    }
    // The other handle's row 2 is rolled back, so only our row 1 remains.
    ASSERT_EQ(otherRuns("ROLLBACK;"), SQLITE_OK);
    sqlite3_close_v2(other);
    EXPECT_EQ(c->Execute(QStringLiteral("SELECT count(*) FROM t"))->Collect(0).toInt(), 1);

    // The user-interface thread never waits long; a worker may.
    EXPECT_LE(busyTimeoutMs(), 50);
    // The thread running the test gets at most 50 ms; a new std::thread gets kWorkerBusyTimeoutMs.
    int onWorker = 0;
    std::thread([&] { onWorker = busyTimeoutMs(); }).join();
    EXPECT_EQ(onWorker, kWorkerBusyTimeoutMs);
}

TEST_F(AdoTest, ConstraintFailuresMapToTheirNumbers) {
    // Constraint names as the catalog writes them.
    exec(QStringLiteral("CREATE TABLE u (name TEXT(10) COLLATE NOCASE NOT NULL PRIMARY KEY "
                        "CONSTRAINT \"name:size\" CHECK (length(name) <= 10), "
                        "n INTEGER NOT NULL CONSTRAINT \"n:rule:> 0\" CHECK (n > 0))"));
    // Constraint names carry their kind: a failed ":size" check maps to kIntegrityViolation, and a
    // ":rule:" check, a duplicate or a Null key maps to kProviderError.
    exec(QStringLiteral("INSERT INTO u VALUES ('Bob', 1)"));
    struct Case {
        const char* sql;
        long number;
    } cases[] = {
        {"INSERT INTO u VALUES ('BOB', 2)", err::kProviderError},              // one key, any case
        {"INSERT INTO u VALUES (NULL, 2)", err::kProviderError},               // Null in key
        {"INSERT INTO u VALUES ('Ann', 0)", err::kProviderError},              // rule
        {"INSERT INTO u VALUES ('Ann45678901', 1)", err::kIntegrityViolation}, // one too long
        {"INSERT INTO nowhere VALUES (1)", err::kNoSuchTable},
        {"SELECT nocolumn FROM u", err::kParameterMissing},
        {"SELEC * FROM u", err::kCommandError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorNumber([&] { exec(QString::fromUtf8(c.sql)); }), c.number) << c.sql;
    // None of the failed statements added a row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM u")).toInt(), 1);
}

TEST_F(AdoTest, ExecuteBindsValuesAndRunsOneStatementOnly) {
    exec(QStringLiteral("CREATE TABLE t (name TEXT(20), at DATETIME, flag BOOLEAN)"));
    long affected = 0;
    // The three values bind to the ? marks in order, and the number of rows changed is written
    // through the pointer.
    conn->Execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"),
                  {QStringLiteral("it's"), lw::wallTime(2002, 12, 10, 15, 33, 3), true}, &affected);
    EXPECT_EQ(affected, 1);
    // A date is stored as text in the form YYYY-MM-DD HH:MM:SS.
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(at) || ' ' || at FROM t WHERE name = ?"), {QStringLiteral("it's")})
                  .toString(),
              QStringLiteral("text 2002-12-10 15:33:03"));
    // A Boolean true is stored as the integer 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(flag) || flag FROM t")).toString(), QStringLiteral("integer1"));
    // A value that would close the statement and start another stays a value.
    EXPECT_EQ(errorNumber([&] { exec(QStringLiteral("DELETE FROM t; DROP TABLE t")); }), err::kCommandError);
    // The DELETE before the second statement did not run either.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    // A ? left without a value is reported as a missing parameter.
    EXPECT_EQ(errorNumber([&] { exec(QStringLiteral("SELECT * FROM t WHERE name = ?")); }), err::kParameterMissing);
    // A statement that returns no rows gives back a closed recordset.
    EXPECT_EQ(conn->Execute(QStringLiteral("UPDATE t SET flag = 0"))->State(), adStateClosed);
}

TEST_F(AdoTest, TransactionsCommitRollBackAndNest) {
    exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    // BeginTrans returns the new nesting level.
    EXPECT_EQ(conn->BeginTrans(), 1);
    exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    EXPECT_EQ(conn->BeginTrans(), 2);
    exec(QStringLiteral("INSERT INTO t VALUES (2)"));
    conn->RollbackTrans(); // the inner level only
    conn->CommitTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(a) FROM t")).toString(), QStringLiteral("1"));

    conn->BeginTrans();
    exec(QStringLiteral("INSERT INTO t VALUES (3)"));
    conn->RollbackTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    // With no transaction open, CommitTrans is refused.
    EXPECT_EQ(errorNumber([&] { conn->CommitTrans(); }), err::kNoTransaction);

    // Another connection to the same file sees only committed rows.
    conn->BeginTrans();
    // Row 4 stays uncommitted while the second connection counts.
    exec(QStringLiteral("INSERT INTO t VALUES (4)"));
    auto other = Connection::create();
    other->Open(path);
    EXPECT_EQ(other->Execute(QStringLiteral("SELECT count(*) FROM t"))->Fields()[0].Value().toInt(), 1);
    conn->CommitTrans();
    EXPECT_EQ(other->Execute(QStringLiteral("SELECT count(*) FROM t"))->Fields()[0].Value().toInt(), 2);
}

// Parameter values are given in the order the procedure declares them, not the order its text uses
// them. Here eBayTime comes first, although :who appears earlier in the text.
TEST_F(AdoTest, ProceduresRunByNameWithTheirParametersInDeclaredOrder) {
    exec(QStringLiteral("CREATE TABLE s (item TEXT(10), at DATETIME, bidder TEXT(10))"));
    exec(QStringLiteral("INSERT INTO s VALUES ('A', '2002-12-10 15:00:00', 'bob'), "
                        "('B', '2002-12-10 17:00:00', 'bob'), ('C', '2002-12-10 15:30:00', 'ann')"));
    // The text names its parameters in another order than the declaration.
    procedures::put(*conn, {QStringLiteral("QDue"),
                            {{QStringLiteral("eBayTime"), adDate}, {QStringLiteral("who"), adVarWChar}},
                            QStringLiteral("SELECT item FROM s WHERE bidder = :who AND at < :eBayTime ORDER BY item")});
    // names lists the procedures stored on the connection.
    EXPECT_EQ(procedures::names(*conn), QStringList{QStringLiteral("QDue")});

    // A date given as US text is converted to the declared type before it is compared.
    auto rs = conn->Execute(QStringLiteral("QDue"), {QStringLiteral("12/10/2002 4:00:00 PM"), QStringLiteral("bob")},
                            nullptr, adCmdStoredProc);
    // 4 PM is 16:00. Of bob's rows, A (15:00) is earlier and B (17:00) is not.
    QStringList items;
    for (; !rs->Eof(); rs->MoveNext())
        items << rs->Collect(QStringLiteral("item")).toString();
    EXPECT_EQ(items, QStringList{QStringLiteral("A")});

    // adCmdUnknown finds the procedure by its bare name too; a missing value is an error.
    EXPECT_EQ(conn->Execute(QStringLiteral("[qdue]"), {lw::wallTime(2003, 1, 1), QStringLiteral("ann")})->RecordCount(),
              1);
    // QDue declares two parameters and gets one value.
    EXPECT_EQ(errorNumber(
                  [&] { conn->Execute(QStringLiteral("QDue"), {lw::wallTime(2003, 1, 1)}, nullptr, adCmdStoredProc); }),
              err::kParameterMissing);
    // remove finds the procedure regardless of case and reports that it removed one.
    EXPECT_TRUE(procedures::remove(*conn, QStringLiteral("qdue")));
    // After removal the name resolves to nothing and reports kNoSuchTable.
    EXPECT_EQ(errorNumber([&] { conn->Execute(QStringLiteral("QDue"), {}, nullptr, adCmdStoredProc); }),
              err::kNoSuchTable);
}

} // namespace
} // namespace lw::ado::test
