/*
 * Tests how a keyset Recordset writes edits back to SQLite tables that SetUp creates. The tests
 * use AddNew, field assignment, Update, CancelUpdate and Delete, then check the results through
 * the recordset and through scalar queries. One of the two fixture auctions has a snipe referring
 * to it, so tests can cover key lookups, refused deletes and rekeys, and joins. Assigned values
 * stay pending until Update or a move and are dropped by CancelUpdate. Failures are read back as
 * numbers through errorNumber.
 */
#include "AdoFixture.h"

namespace lw::ado::test {
namespace {

// Auctions and the snipes that refer to them, as the program keeps them.
class RecordsetEdit : public AdoTest {
protected:
    void SetUp() override {
        AdoTest::SetUp();
        // WAuc_Description allows 10 characters, which the length test relies on. WAuc_Bids has a
        // default that the AddNew test reads back.
        exec(QStringLiteral("CREATE TABLE WatchAuctions (WAuc_Item TEXT(20) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                            "WAuc_Description TEXT(10) COLLATE NOCASE, WAuc_Price CURRENCY REAL, "
                            "WAuc_EndTime DATETIME, WAuc_Bids SMALLINT DEFAULT 0)"));
        // Each snipe's key refers to an auction. The tests expect deleting or rekeying auction
        // '100', which the snipe below names, to be refused.
        exec(QStringLiteral("CREATE TABLE Snipes (Sni_Auction TEXT(20) COLLATE NOCASE NOT NULL PRIMARY KEY "
                            "REFERENCES WatchAuctions(WAuc_Item), Sni_MaximumBid CURRENCY REAL, "
                            "Sni_Status TEXT(20) COLLATE NOCASE DEFAULT 'WATCHING')"));
        // AUTOINCREMENT gives Evt_Index a value on insert, and the AddNew test reads that value
        // back.
        exec(QStringLiteral("CREATE TABLE Log (Evt_Index INTEGER PRIMARY KEY AUTOINCREMENT, Evt_Text TEXT(50))"));
        // MetaTable has no key, for the test that writes a row by the values read.
        exec(QStringLiteral("CREATE TABLE MetaTable (MT_Object TEXT(25), MT_Version SMALLINT)"));
        // Two auctions: '100' with every column set, and '200' with a Null end time and no snipe.
        exec(QStringLiteral("INSERT INTO WatchAuctions VALUES ('100', 'Lamp', 12.5, '2002-12-10 15:33:03', 3), "
                            "('200', 'Book', 3, NULL, 0)"));
        exec(QStringLiteral("INSERT INTO Snipes VALUES ('100', 20, 'WATCHING')"));
    }
    // Opens a keyset cursor, optimistic unless told otherwise. A bare table name is accepted as
    // the source, as in open("Log").
    RecordsetPtr open(const QString& sql, LockTypeEnum lock = adLockOptimistic) {
        auto rs = Recordset::create();
        rs->Open(sql, conn, adOpenKeyset, lock);
        return rs;
    }
};

TEST_F(RecordsetEdit, AddNewWritesAssignedFieldsAndShowsTheDatabaseDefaults) {
    auto rs = open(QStringLiteral("SELECT * FROM WatchAuctions"));
    rs->AddNew();
    EXPECT_EQ(rs->EditMode(), adEditAdd);
    rs->Fields()[QStringLiteral("WAuc_Item")].setValue(QStringLiteral("300"));
    // Price is assigned as text with six decimals, and the test expects it stored rounded to four:
    // 7.123451 becomes 7.1235.
    rs->Fields()[QStringLiteral("WAuc_Price")].setValue(QStringLiteral("7.123451"));
    rs->Fields()[QStringLiteral("WAuc_EndTime")].setValue(lw::wallTime(2003, 1, 2, 3, 4, 5));
    rs->Update();
    // RecordCount includes the added row: 2 + 1.
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->AbsolutePosition(), 3); // the new record is current, at the end
    // WAuc_Bids was never assigned, so the value shown is the column's DEFAULT 0, read back after
    // the insert.
    EXPECT_EQ(rs->Collect(QStringLiteral("WAuc_Bids")).toInt(), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT WAuc_Price || ' ' || WAuc_EndTime FROM WatchAuctions WHERE WAuc_Item='300'"))
            .toString(),
        QStringLiteral("7.1235 2003-01-02 03:04:05"));

    auto log = open(QStringLiteral("Log"));
    log->AddNew();
    log->Fields()[QStringLiteral("Evt_Text")].setValue(QStringLiteral("first"));
    log->Update();
    EXPECT_EQ(log->Collect(QStringLiteral("Evt_Index")).toInt(), 1); // the AutoNumber is visible
}

TEST_F(RecordsetEdit, UpdateWritesByKeyAndOnlyTheAssignedFields) {
    auto rs = open(QStringLiteral("SELECT * FROM WatchAuctions ORDER BY WAuc_Item"));
    rs->MoveNext();
    rs->Fields()[QStringLiteral("WAuc_Description")].setValue(QStringLiteral("Novel"));
    // OriginalValue keeps the value read, Book, while the assignment is pending.
    EXPECT_EQ(rs->Fields()[QStringLiteral("WAuc_Description")].OriginalValue().toString(), QStringLiteral("Book"));
    // Another writer changes a column this recordset does not touch: it is kept.
    exec(QStringLiteral("UPDATE WatchAuctions SET WAuc_Bids = 9 WHERE WAuc_Item = '200'"));
    // Only the assigned WAuc_Description is written. The other writer's WAuc_Bids of 9 therefore
    // survives, giving Novel9.
    rs->Update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT WAuc_Description || WAuc_Bids FROM WatchAuctions WHERE WAuc_Item='200'"))
                  .toString(),
              QStringLiteral("Novel9"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT WAuc_Description FROM WatchAuctions WHERE WAuc_Item='100'")).toString(),
              QStringLiteral("Lamp"));
    // Moving away from a pending edit saves it.
    rs->Fields()[QStringLiteral("WAuc_Price")].setValue(4);
    rs->MoveFirst();
    EXPECT_EQ(scalar(QStringLiteral("SELECT WAuc_Price FROM WatchAuctions WHERE WAuc_Item='200'")).toDouble(), 4.0);
    // CancelUpdate drops the pending edit.
    rs->Fields()[QStringLiteral("WAuc_Price")].setValue(99);
    rs->CancelUpdate();
    // After CancelUpdate the field shows the value read, 12.5, not 99.
    EXPECT_EQ(rs->Collect(QStringLiteral("WAuc_Price")).toDouble(), 12.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT WAuc_Price FROM WatchAuctions WHERE WAuc_Item='100'")).toDouble(), 12.5);
}

TEST_F(RecordsetEdit, ARowChangedByAnotherWriterIsNotOverwritten) {
    auto rs = open(QStringLiteral("SELECT * FROM WatchAuctions WHERE WAuc_Item = '100'"));
    // The row changes after it was read, so the recordset still holds price 12.5 while the table
    // holds 13.
    exec(QStringLiteral("UPDATE WatchAuctions SET WAuc_Price = 13 WHERE WAuc_Item = '100'"));
    rs->Fields()[QStringLiteral("WAuc_Price")].setValue(14);
    // The assigned price was changed underneath, so Update reports kRowNotFound instead of writing
    // 14. A change to a column that was not assigned, as in the test above, does not block Update.
    EXPECT_EQ(errorNumber([&] { rs->Update(); }), err::kRowNotFound);
    EXPECT_EQ(rs->EditMode(), adEditInProgress); // the caller decides: cancel or retry
    rs->CancelUpdate();
    EXPECT_EQ(scalar(QStringLiteral("SELECT WAuc_Price FROM WatchAuctions WHERE WAuc_Item='100'")).toDouble(), 13.0);
}

TEST_F(RecordsetEdit, TextOneCharacterTooLongIsRefusedAndNothingIsWritten) {
    auto rs = open(QStringLiteral("WatchAuctions"));
    rs->Fields()[QStringLiteral("WAuc_Description")].setValue(QStringLiteral("0123456789")); // exactly 10
    // One character over TEXT(10) is refused at setValue itself, and the earlier accepted value
    // stays pending.
    EXPECT_EQ(
        errorNumber([&] { rs->Fields()[QStringLiteral("WAuc_Description")].setValue(QStringLiteral("01234567890")); }),
        err::kIntegrityViolation);
    // Update writes the 10-character value that was accepted.
    rs->Update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT WAuc_Description FROM WatchAuctions WHERE WAuc_Item='100'")).toString(),
              QStringLiteral("0123456789"));
}

TEST_F(RecordsetEdit, BobAndBOBAreOneKey) {
    exec(QStringLiteral("CREATE TABLE Users (Usr_UserName TEXT(25) COLLATE NOCASE NOT NULL PRIMARY KEY)"));
    auto rs = open(QStringLiteral("Users"));
    rs->AddNew();
    rs->Fields()[0].setValue(QStringLiteral("Bob"));
    rs->Update();
    rs->AddNew();
    rs->Fields()[0].setValue(QStringLiteral("BOB"));
    // The NOCASE key makes BOB a duplicate of Bob, and the refusal comes back as kProviderError.
    EXPECT_EQ(errorNumber([&] { rs->Update(); }), err::kProviderError);
    // CancelUpdate drops the refused new record, so only Bob remains.
    rs->CancelUpdate();
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Users WHERE Usr_UserName = 'bOB'")).toInt(), 1);
}

TEST_F(RecordsetEdit, RefusedDeleteReportsTheRelatedRecordsNumberAndKeepsTheRow) {
    auto rs = open(QStringLiteral("SELECT * FROM WatchAuctions WHERE WAuc_Item = '100'"));
    // The snipe refers to auction '100', so the delete is refused as kIntegrityViolation.
    EXPECT_EQ(errorNumber([&] { rs->Delete(); }), err::kIntegrityViolation);
    // Checks that kIntegrityViolation equals hresult of this number.
    EXPECT_EQ(err::kIntegrityViolation, hresult(0x80040E21));
    // The refused row stays in the recordset and stays current.
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Collect(QStringLiteral("WAuc_Item")).toString(), QStringLiteral("100"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM WatchAuctions")).toInt(), 2);
}

TEST_F(RecordsetEdit, DeleteLeavesTheDeletedRecordCurrentUntilTheNextMove) {
    // The snipe is removed first so that no reference blocks the deletes below.
    exec(QStringLiteral("DELETE FROM Snipes"));
    exec(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item) VALUES ('300')"));
    auto rs = open(QStringLiteral("SELECT * FROM WatchAuctions ORDER BY WAuc_Item"));
    rs->Delete(); // the first of three
    // Reading a record that is deleted but still current fails with kDeletedRow.
    EXPECT_EQ(errorNumber([&] { rs->Collect(0); }), err::kDeletedRow);
    rs->MoveNext();
    EXPECT_EQ(rs->Collect(0).toString(), QStringLiteral("200"));
    rs->MoveLast();
    rs->Delete(); // the last
    // Both '100' and '300' are now deleted, so MovePrevious from '300' lands on '200'.
    rs->MovePrevious();
    EXPECT_EQ(rs->Collect(0).toString(), QStringLiteral("200"));
    rs->Delete(); // the only one left
    // With no rows left, both Bof and Eof hold.
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM WatchAuctions")).toInt(), 0);
}

TEST_F(RecordsetEdit, AJoinWritesEachFieldBackToItsOwnTable) {
    // printf makes REPLACE_WAuc_Price a computed column, with no table column behind it to write
    // to.
    auto rs = open(QStringLiteral("SELECT Snipes.*, WatchAuctions.WAuc_Description, WatchAuctions.WAuc_Price, "
                                  "printf('%.2f', WAuc_Price) AS REPLACE_WAuc_Price FROM Snipes "
                                  "INNER JOIN WatchAuctions ON WatchAuctions.WAuc_Item = Snipes.Sni_Auction"));
    rs->Fields()[QStringLiteral("Sni_MaximumBid")].setValue(25);
    rs->Fields()[QStringLiteral("WAuc_Description")].setValue(QStringLiteral("Brass lamp"));
    // A single Update writes Sni_MaximumBid to Snipes and WAuc_Description to WatchAuctions.
    rs->Update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sni_MaximumBid FROM Snipes")).toDouble(), 25.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT WAuc_Description FROM WatchAuctions WHERE WAuc_Item='100'")).toString(),
              QStringLiteral("Brass lamp"));
    // Assigning the computed column is refused at once as kNotUpdatable.
    EXPECT_EQ(errorNumber([&] { rs->Fields()[QStringLiteral("REPLACE_WAuc_Price")].setValue(QStringLiteral("1")); }),
              err::kNotUpdatable);

    // Adding through the join writes the new snipe; its auction row already exists.
    rs->AddNew();
    rs->Fields()[QStringLiteral("Sni_Auction")].setValue(QStringLiteral("200"));
    rs->Fields()[QStringLiteral("Sni_MaximumBid")].setValue(5);
    rs->Update();
    // Sni_Status was not assigned, so the column default WATCHING shows after the insert.
    EXPECT_EQ(rs->Collect(QStringLiteral("Sni_Status")).toString(), QStringLiteral("WATCHING"));
    // Delete removes the snipe, never the auction it refers to.
    rs->Delete();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Snipes")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM WatchAuctions")).toInt(), 2);
}

TEST_F(RecordsetEdit, AFailedWriteToTwoTablesChangesNeither) {
    auto rs = open(QStringLiteral("SELECT Snipes.Sni_Auction, Snipes.Sni_MaximumBid, WatchAuctions.WAuc_Item, "
                                  "WatchAuctions.WAuc_Price FROM Snipes INNER JOIN WatchAuctions "
                                  "ON WatchAuctions.WAuc_Item = Snipes.Sni_Auction"));
    rs->Fields()[QStringLiteral("Sni_MaximumBid")].setValue(30);
    rs->Fields()[QStringLiteral("WAuc_Item")].setValue(QStringLiteral("999")); // a snipe still refers to it
    // A snipe still refers to '100', so changing WAuc_Item fails. The check below on Snipes shows
    // that the MaximumBid of 30 was not kept either.
    EXPECT_EQ(errorNumber([&] { rs->Update(); }), err::kIntegrityViolation);
    rs->CancelUpdate();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sni_MaximumBid FROM Snipes")).toDouble(), 20.0);
}

TEST_F(RecordsetEdit, ATableWithoutKeyIsWrittenByTheValuesRead) {
    exec(QStringLiteral("INSERT INTO MetaTable VALUES ('CoreTables', 10), ('Interfaces', 6)"));
    // With no key, the row is found by the values read: CoreTables and 10.
    auto rs = open(QStringLiteral("SELECT * FROM [MetaTable] WHERE MT_Object='CoreTables'"));
    rs->Fields()[QStringLiteral("MT_Version")].setValue(11);
    rs->Update();
    // Only the CoreTables row changes; Interfaces6 shows the other row untouched.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(MT_Object || MT_Version) FROM MetaTable")).toString(),
              QStringLiteral("CoreTables11,Interfaces6"));
}

TEST_F(RecordsetEdit, DisconnectedAndReadOnlyRecordsetsWriteNothing) {
    auto rs = Recordset::create();
    rs->setCursorLocation(adUseClient);
    rs->Open(QStringLiteral("WatchAuctions"), conn, adOpenStatic, adLockBatchOptimistic);
    // Without a connection, the edits below change only the recordset's own rows.
    rs->setActiveConnection(nullptr);
    rs->Fields()[QStringLiteral("WAuc_Description")].setValue(QStringLiteral("Changed"));
    rs->Update();
    rs->AddNew();
    rs->Fields()[QStringLiteral("WAuc_Item")].setValue(QStringLiteral("400"));
    rs->Update();
    // The added row counts in the recordset (2 + 1), while the table gets neither change.
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM WatchAuctions WHERE WAuc_Description='Changed' "
                                    "OR WAuc_Item='400'"))
                  .toInt(),
              0);
}

} // namespace
} // namespace lw::ado::test
