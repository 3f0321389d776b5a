// Schema versions and the stored queries that components keep by version.
#include "DataManagerFixture.h"

#include "LWDataManager/cDataRoutines.h"

using LWDataManager::cDataRoutines;
using namespace LWDataManager::test;

namespace {

// Each test opens a freshly built database, so the views and MetaTable rows made by one test do
// not carry over to the next.
class DataRoutines : public DataManagerFixture {
protected:
    void SetUp() override { c = openFresh(); }

    // An empty string means the view is missing, so a comparison with either text then fails.
    QString viewText(const QString& name) {
        auto v = lw::ado::Catalog(*c).view(name);
        return v ? v->commandText : QString();
    }
    // The name goes in as a parameter, so a quote in it needs no escaping.
    int metaRows(const QString& name) {
        return value(c, QStringLiteral("SELECT count(*) FROM MetaTable WHERE MT_Object = ?"), {name}).toInt();
    }

    LWTypeLibrary::ConnectionPtr c;
    // The two texts differ by one column, so any replacement shows in viewText.
    const QString oldText = QStringLiteral("SELECT Sni_Auction FROM Snipes");
    const QString newText = QStringLiteral("SELECT Sni_Auction, Sni_Bidder FROM Snipes");
};

TEST_F(DataRoutines, MetaVersionIsZeroUntilSetAndOneRowPerObject) {
    EXPECT_EQ(cDataRoutines::LWGetMetaVersion(QStringLiteral("QThing"), c), 0);
    cDataRoutines::LWSetMetaVersion(QStringLiteral("QThing"), 3, c);
    EXPECT_EQ(cDataRoutines::LWGetMetaVersion(QStringLiteral("QThing"), c), 3);
    cDataRoutines::LWSetMetaVersion(QStringLiteral("QThing"), 4, c);
    EXPECT_EQ(cDataRoutines::LWGetMetaVersion(QStringLiteral("QThing"), c), 4);
    EXPECT_EQ(metaRows(QStringLiteral("QThing")), 1);
    // A name with an apostrophe is only a name.
    cDataRoutines::LWSetMetaVersion(QStringLiteral("Q'x"), 2, c);
    EXPECT_EQ(cDataRoutines::LWGetMetaVersion(QStringLiteral("Q'x"), c), 2);
    // A name shaped like a condition is looked up only as a name, is found nowhere, and reads 0.
    EXPECT_EQ(cDataRoutines::LWGetMetaVersion(QStringLiteral("QThing' OR '1'='1"), c), 0);
}

TEST_F(DataRoutines, EnsureViewReplacesOnlyForAHigherVersion) {
    const struct {
        int recorded;
        int given;
        bool replaced;
        int after;
    } cases[] = {
        {2, 2, false, 2},
        {1, 2, true, 2},
        {3, 2, false, 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.recorded);
        // Each case uses its own view name, so the cases do not see each other's views.
        const QString name = QStringLiteral("QCase%1").arg(k.recorded);
        cDataRoutines::LWEnsureView(name, short(k.recorded), oldText, c);
        cDataRoutines::LWEnsureView(name, short(k.given), newText, c);
        EXPECT_EQ(viewText(name), k.replaced ? newText : oldText);
        EXPECT_EQ(cDataRoutines::LWGetMetaVersion(name, c), k.after);
        EXPECT_EQ(metaRows(name), 1);
    }
}

TEST_F(DataRoutines, MissingViewIsCreatedWhateverItsRecordedVersion) {
    cDataRoutines::LWSetMetaVersion(QStringLiteral("QGone"), 5, c);
    // A version of 5 recorded without a view does not stop the build, and the lower 2 then
    // replaces it.
    cDataRoutines::LWEnsureView(QStringLiteral("QGone"), 2, newText, c);
    EXPECT_EQ(viewText(QStringLiteral("QGone")), newText);
    EXPECT_EQ(cDataRoutines::LWGetMetaVersion(QStringLiteral("QGone"), c), 2);
}

TEST_F(DataRoutines, RefusedTextRecordsNothingSoTheNextCallTriesAgain) {
    // The text names a table that does not exist, so no view is made and no version is recorded.
    cDataRoutines::LWEnsureView(QStringLiteral("QBad"), 1, QStringLiteral("SELECT nothing FROM NoSuchTable"), c);
    EXPECT_FALSE(cDataRoutines::LWViewExists(QStringLiteral("QBad"), c));
    EXPECT_EQ(cDataRoutines::LWGetMetaVersion(QStringLiteral("QBad"), c), 0);
    cDataRoutines::LWEnsureView(QStringLiteral("QBad"), 1, newText, c);
    EXPECT_EQ(viewText(QStringLiteral("QBad")), newText);

    // A replacement the database refuses keeps the old view and its old version.
    cDataRoutines::LWEnsureView(QStringLiteral("QBad"), 2, QStringLiteral("SELECT broken FROM"), c);
    EXPECT_EQ(viewText(QStringLiteral("QBad")), newText);
    EXPECT_EQ(cDataRoutines::LWGetMetaVersion(QStringLiteral("QBad"), c), 1);
}

TEST_F(DataRoutines, ProceduresAndViewsAreToldApart) {
    const QString text = QStringLiteral("PARAMETERS eBayTime DateTime; SELECT Sni_Auction FROM Snipes "
                                        "WHERE Sni_DateSubmitted > :eBayTime");
    // Text that starts with PARAMETERS is made into a procedure, not a view.
    cDataRoutines::LWEnsureProcedure(QStringLiteral("QSnipesToSendHour"), 1, text, c);
    EXPECT_TRUE(cDataRoutines::LWProcedureExists(QStringLiteral("QSnipesToSendHour"), c));
    EXPECT_FALSE(cDataRoutines::LWViewExists(QStringLiteral("QSnipesToSendHour"), c));
    EXPECT_EQ(cDataRoutines::LWGetMetaVersion(QStringLiteral("QSnipesToSendHour"), c), 1);
    // ISnipes is one of the interface views that the fresh build made.
    EXPECT_TRUE(cDataRoutines::LWViewExists(QStringLiteral("ISnipes"), c));
    EXPECT_FALSE(cDataRoutines::LWProcedureExists(QStringLiteral("ISnipes"), c));
    // A view cannot take a procedure's name; nothing is recorded for it.
    cDataRoutines::LWEnsureView(QStringLiteral("QSnipesToSendHour"), 5, newText, c);
    EXPECT_TRUE(cDataRoutines::LWProcedureExists(QStringLiteral("QSnipesToSendHour"), c));
    EXPECT_EQ(cDataRoutines::LWGetMetaVersion(QStringLiteral("QSnipesToSendHour"), c), 1);
}

TEST_F(DataRoutines, TableExistsAnswersForTablesAndViewsByExactName) {
    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"MetaTable", true}, {"metatable", true}, {"ISnipes", true},      {"Snipe_", false},
        {"Snipes%", false},  {"Snipes'", false},  {"NoSuchTable", false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(cDataRoutines::LWTableExists(QLatin1String(k.name), c), k.exists) << k.name;
}

TEST_F(DataRoutines, ClosedOrMissingConnectionAnswersFalseAndZeroWithoutAnError) {
    auto closed = lw::ado::Connection::create();
    // The check runs for a connection that was created but never opened, and for a null pointer.
    for (const LWTypeLibrary::ConnectionPtr& none : {closed, LWTypeLibrary::ConnectionPtr()}) {
        EXPECT_FALSE(cDataRoutines::LWTableExists(QStringLiteral("MetaTable"), none));
        EXPECT_FALSE(cDataRoutines::LWViewExists(QStringLiteral("ISnipes"), none));
        EXPECT_EQ(cDataRoutines::LWGetMetaVersion(QStringLiteral("CoreTables"), none), 0);
        EXPECT_NO_THROW(cDataRoutines::LWEnsureView(QStringLiteral("QX"), 1, newText, none));
        EXPECT_NO_THROW(cDataRoutines::LWSetMetaVersion(QStringLiteral("QX"), 1, none));
    }
}

} // namespace
