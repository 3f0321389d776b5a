/*
 * Checks Command against a small Snipes table of three rows, with snipe times 15:00, 16:00 and
 * 17:00 and maximum bids 5, 6 and 7. Parameters are converted to their declared types and bound to
 * the ? marks in the order they were appended. A parameterized command can also open an editable
 * Recordset, and a stored procedure runs by name with values given to Execute.
 */
#include "AdoFixture.h"

#include "platform/ado/Command.h"
#include "platform/ado/Procedures.h"

namespace lw::ado::test {
namespace {

class CommandTest : public AdoTest {
protected:
    void SetUp() override {
        AdoTest::SetUp();
        exec(QStringLiteral("CREATE TABLE Snipes (Sni_Auction TEXT(20) NOT NULL PRIMARY KEY, "
                            "Sni_SnipeTime DATETIME, Sni_MaximumBid CURRENCY REAL)"));
        exec(QStringLiteral("INSERT INTO Snipes VALUES ('1', '2002-12-10 15:00:00', 5), "
                            "('2', '2002-12-10 16:00:00', 6), ('3', '2002-12-10 17:00:00', 7)"));
    }
};

TEST_F(CommandTest, ParametersAreConvertedToTheirTypesAndBoundInOrder) {
    auto cmd = Command::create();
    cmd->setActiveConnection(conn);
    cmd->setCommandText(QStringLiteral("SELECT Sni_Auction FROM Snipes WHERE Sni_SnipeTime < ? AND Sni_MaximumBid > ? "
                                       "ORDER BY Sni_Auction"));
    // "5:00:00 PM" converts to 17:00. Times before that with bids above 5 leave only auction '2'
    // (16:00, bid 6).
    cmd->Parameters().Append(cmd->CreateParameter(QStringLiteral("eBayTime"), adDate, adParamInput, 0,
                                                  QStringLiteral("12/10/2002 5:00:00 PM")));
    cmd->Parameters().Append(cmd->CreateParameter(QStringLiteral("Least"), adCurrency, adParamInput, 0, 5));
    auto rs = cmd->Execute();
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Collect(0).toString(), QStringLiteral("2"));

    // Parameters are found by name regardless of case. With a least bid of 4, auctions '1' and '2'
    // match.
    cmd->Parameters()[QStringLiteral("least")].setValue(4);
    EXPECT_EQ(cmd->Execute()->RecordCount(), 2);
    // Values given to Execute take the parameters' places.
    EXPECT_EQ(cmd->Execute(nullptr, {lw::wallTime(2003, 1, 1), 0})->RecordCount(), 3);

    // The bad value is only rejected when Execute converts it to adDate.
    cmd->Parameters()[0].setValue(QStringLiteral("not a date"));
    EXPECT_EQ(errorNumber([&] { cmd->Execute(); }), err::kDataConversion);
    EXPECT_EQ(errorNumber([&] { cmd->Parameters()[QStringLiteral("other")]; }), err::kItemNotFound);
}

TEST_F(CommandTest, ACommandOpensAnEditableRecordsetAndRunsProcedures) {
    auto cmd = Command::create();
    cmd->setActiveConnection(conn);
    cmd->setCommandText(QStringLiteral("SELECT * FROM Snipes WHERE Sni_Auction = ?"));
    cmd->Parameters().Append(
        cmd->CreateParameter(QStringLiteral("Item"), adVarWChar, adParamInput, 20, QStringLiteral("2")));
    auto rs = Recordset::create();
    // With a keyset cursor and optimistic locking the recordset is editable, and Update writes the
    // new bid back to the table.
    rs->Open(*cmd, adOpenKeyset, adLockOptimistic);
    rs->setCollect(QStringLiteral("Sni_MaximumBid"), 9);
    rs->Update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sni_MaximumBid FROM Snipes WHERE Sni_Auction='2'")).toDouble(), 9.0);

    procedures::put(*conn, {QStringLiteral("QSnipesToSendHour"),
                            {{QStringLiteral("eBayTime"), adDate}},
                            QStringLiteral("SELECT * FROM Snipes WHERE Sni_SnipeTime <= :eBayTime")});
    auto proc = Command::create();
    proc->setActiveConnection(conn);
    proc->setCommandText(QStringLiteral("QSnipesToSendHour"));
    proc->setCommandType(adCmdStoredProc);
    // Times up to 16:00 on that day match auctions '1' and '2'.
    EXPECT_EQ(proc->Execute(nullptr, {lw::wallTime(2002, 12, 10, 16)})->RecordCount(), 2);
    // A command with no active connection cannot run.
    EXPECT_EQ(errorNumber([&] { Command::create()->Execute(); }), err::kNoConnection);
}

} // namespace
} // namespace lw::ado::test
