/*
 * Tests a Recordset built without any source: fields are appended, it is opened empty and filled
 * through AddNew, setCollect and Update. It is then searched with Find, narrowed with setFilter,
 * reordered with setSort and revisited through bookmarks. The five rows include names differing
 * only in case, a tie in Age and Nulls in Age and Seen, so each criterion, sort key and bookmark
 * has one expected record. names() reads the visible order and restores the current record, so
 * tests can check order without losing their place.
 */
#include "AdoFixture.h"

namespace lw::ado::test {
namespace {

// A fabricated list of names, ages and dates with ties and Nulls, in the order added.
class RecordsetNavigate : public ::testing::Test {
protected:
    void SetUp() override {
        rs = Recordset::create();
        // Fields must be appended before Open; a later test expects Append after it to fail with
        // kObjectOpen.
        rs->Fields().Append(QStringLiteral("Name"), adVarWChar, 20);
        rs->Fields().Append(QStringLiteral("Age"), adInteger);
        rs->Fields().Append(QStringLiteral("Seen"), adDate);
        rs->Open();
        // bob and BOB differ only in case, and carl and BOB tie at Age 25. Ann has no Age and carl
        // no Seen, and bob and O'Neil were seen one second apart.
        const struct {
            const char* name;
            QVariant age;
            QVariant seen;
        } rows[] = {
            {"bob", 30, lw::wallTime(2002, 12, 10, 15, 33, 3)},
            {"Ann", QVariant(), lw::wallTime(2002, 12, 9)},
            {"carl", 25, QVariant()},
            {"BOB", 25, lw::wallTime(2003, 1, 1)},
            {"O'Neil", 40, lw::wallTime(2002, 12, 10, 15, 33, 4)},
        };
        for (const auto& r : rows) {
            rs->AddNew();
            rs->setCollect(QStringLiteral("Name"), QString::fromUtf8(r.name));
            rs->setCollect(QStringLiteral("Age"), r.age);
            rs->setCollect(QStringLiteral("Seen"), r.seen);
            rs->Update();
        }
        // bob, the first added, is current at the start of each test.
        rs->MoveFirst();
    }
    // Lists the Name of every visible record in the current order. With no records it returns an
    // empty list without moving.
    QStringList names() {
        QStringList out;
        if (rs->RecordCount() == 0)
            return out;
        // A bookmark is only taken from a current record. From BOF or EOF, the position is left at
        // EOF after the loop.
        const QVariant mark = rs->Bof() || rs->Eof() ? QVariant() : rs->Bookmark();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << rs->Collect(QStringLiteral("Name")).toString();
        if (mark.isValid())
            rs->setBookmark(mark);
        return out;
    }
    RecordsetPtr rs;
};

TEST_F(RecordsetNavigate, FindTakesAdoCriteriaAndComparesTextWithoutCase) {
    // Each search starts from bob and finds the first match in the order added. Age > 26 finds bob
    // at 30 before O'Neil at 40, and LIKE takes * as well as % for any characters.
    const struct {
        const char* criteria;
        const char* found; // null: none, at EOF
    } cases[] = {
        {"Name = 'BOB'", "bob"},         {"name='carl'", "carl"},
        {"Name = 'O''Neil'", "O'Neil"},  {"Age > 26", "bob"},
        {"Age = '25'", "carl"},          {"Age IS NULL", "Ann"},
        {"Age = NULL", "Ann"},           {"Seen > #12/10/2002 15:33:03#", "BOB"},
        {"Seen = #2002-12-09#", "Ann"},  {"Name LIKE 'c*'", "carl"},
        {"Name LIKE '%NEI%'", "O'Neil"}, {"[Name] <> 'bob' AND Age < 30", "carl"},
        {"Name = 'zed'", nullptr},
    };
    for (const auto& c : cases) {
        rs->MoveFirst();
        rs->Find(QString::fromUtf8(c.criteria));
        if (c.found) {
            ASSERT_FALSE(rs->Eof()) << c.criteria;
            EXPECT_EQ(rs->Collect(QStringLiteral("Name")).toString(), QString::fromUtf8(c.found)) << c.criteria;
        } else {
            EXPECT_TRUE(rs->Eof()) << c.criteria;
        }
    }
}

TEST_F(RecordsetNavigate, FindSearchesFromItsStartInItsDirection) {
    // Start 1 skips bob, so the next match is BOB.
    rs->Find(QStringLiteral("Name = 'bob'"), 1); // skips the current record
    EXPECT_EQ(rs->Collect(QStringLiteral("Name")).toString(), QStringLiteral("BOB"));
    // Going backward from BOB and skipping it reaches bob at position 1.
    rs->Find(QStringLiteral("Name = 'bob'"), 1, adSearchBackward);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    // Searching backward from the last record meets BOB at 25 before carl.
    rs->Find(QStringLiteral("Age = 25"), 0, adSearchBackward, adBookmarkLast);
    EXPECT_EQ(rs->Collect(QStringLiteral("Name")).toString(), QStringLiteral("BOB"));
    // A backward search with no match ends at BOF.
    rs->Find(QStringLiteral("Age = 99"), 0, adSearchBackward);
    EXPECT_TRUE(rs->Bof());
    // Searching forward from the first record meets carl at 25 before BOB.
    rs->Find(QStringLiteral("Age = 25"), 0, adSearchForward, adBookmarkFirst);
    EXPECT_EQ(rs->Collect(QStringLiteral("Name")).toString(), QStringLiteral("carl"));
}

TEST_F(RecordsetNavigate, BadCriteriaAreErrors) {
    const struct {
        const char* criteria;
        long number;
    } cases[] = {
        {"Nobody = 1", err::kItemNotFound},
        {"Name = 'open", err::kInvalidArgument},
        {"Age = 'old'", err::kInvalidArgument},
        {"Name 'bob'", err::kInvalidArgument},
        {"Name = 'bob' extra", err::kInvalidArgument},
        {"(Name = 'bob'", err::kInvalidArgument},
    };
    // Find and setFilter reject each bad criterion with the same number. An unknown field gives
    // kItemNotFound. An open literal, a text that is not a number, a missing operator, trailing
    // words or an unclosed parenthesis gives kInvalidArgument.
    for (const auto& c : cases) {
        EXPECT_EQ(errorNumber([&] { rs->Find(QString::fromUtf8(c.criteria)); }), c.number) << c.criteria;
        EXPECT_EQ(errorNumber([&] { rs->setFilter(QString::fromUtf8(c.criteria)); }), c.number) << c.criteria;
    }
    // The refused filters leave all five records visible.
    EXPECT_EQ(rs->RecordCount(), 5);
}

TEST_F(RecordsetNavigate, FilterShowsMatchingRowsAndClearsBack) {
    // Ages 25 and up whose name is bob or starts with c pass this filter. O'Neil fails the name
    // test, and Ann's Null Age fails the age test.
    rs->setFilter(QStringLiteral("Age >= 25 AND (Name = 'bob' OR Name LIKE 'c*')"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("bob"), QStringLiteral("carl"), QStringLiteral("BOB")}));
    EXPECT_EQ(rs->RecordCount(), 3);
    // Setting a filter makes the first visible record current.
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->setFilter(QStringLiteral("Name = 'nobody'"));
    // No match leaves BOF and EOF both true.
    EXPECT_TRUE(rs->Bof() && rs->Eof());
    rs->setFilter(adFilterNone);
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(rs->Filter(), QString());
}

TEST_F(RecordsetNavigate, SortIsStableCaseInsensitiveAndPutsNullFirst) {
    // Without case, bob and BOB tie, and the stable sort keeps bob, added first, ahead.
    rs->setSort(QStringLiteral("Name"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Ann"), QStringLiteral("bob"), QStringLiteral("BOB"),
                                    QStringLiteral("carl"), QStringLiteral("O'Neil")}));
    // carl and BOB tie at 25 and keep the order added, and Ann's Null Age comes last when
    // descending.
    rs->setSort(QStringLiteral("Age DESC"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("O'Neil"), QStringLiteral("bob"), QStringLiteral("carl"),
                                    QStringLiteral("BOB"), QStringLiteral("Ann")}));
    // Ascending puts the Null first. Name DESC then breaks the 25 tie, putting carl before BOB.
    rs->setSort(QStringLiteral("[Age] ASC, Name DESC"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Ann"), QStringLiteral("carl"), QStringLiteral("BOB"),
                                    QStringLiteral("bob"), QStringLiteral("O'Neil")}));
    // carl's Null Seen comes first, and BOB's 2003 date comes last.
    rs->setSort(QStringLiteral("Seen"));
    EXPECT_EQ(names().first(), QStringLiteral("carl"));
    EXPECT_EQ(names().last(), QStringLiteral("BOB"));
    // Sorting leaves the first record in the new order current; "" restores the order added.
    rs->setSort(QStringLiteral("Name DESC"));
    EXPECT_EQ(rs->Collect(QStringLiteral("Name")).toString(), QStringLiteral("O'Neil"));
    rs->setSort(QString());
    EXPECT_EQ(names().first(), QStringLiteral("bob"));
    // An unknown field is refused with kItemNotFound.
    EXPECT_EQ(errorNumber([&] { rs->setSort(QStringLiteral("Height")); }), err::kItemNotFound);
}

TEST_F(RecordsetNavigate, BookmarksSurviveSortAndFilterAndRefuseHiddenRows) {
    rs->Find(QStringLiteral("Name = 'carl'"));
    const QVariant carl = rs->Bookmark();
    rs->MoveFirst();
    const QVariant bob = rs->Bookmark();
    rs->setSort(QStringLiteral("Name DESC"));
    // carl's bookmark still finds carl after sorting; in Name DESC order carl is second, after
    // O'Neil.
    rs->setBookmark(carl);
    EXPECT_EQ(rs->Collect(QStringLiteral("Name")).toString(), QStringLiteral("carl"));
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->setFilter(QStringLiteral("Age > 26"));
    // carl, at 25, is hidden by the filter, so carl's bookmark is refused.
    EXPECT_EQ(errorNumber([&] { rs->setBookmark(carl); }), err::kBadBookmark);
    rs->setBookmark(bob);
    EXPECT_EQ(rs->Collect(QStringLiteral("Name")).toString(), QStringLiteral("bob"));
    rs->Delete();
    // A deleted row's bookmark is refused, and so is a value that was never a bookmark.
    EXPECT_EQ(errorNumber([&] { rs->setBookmark(bob); }), err::kBadBookmark);
    EXPECT_EQ(errorNumber([&] { rs->setBookmark(QStringLiteral("junk")); }), err::kBadBookmark);
}

TEST_F(RecordsetNavigate, FabricatedRecordsetsCheckTheirFields) {
    EXPECT_EQ(errorNumber([&] { rs->Fields().Append(QStringLiteral("Late"), adInteger); }), err::kObjectOpen);
    // 21 characters exceed the field's size of 20 and are refused.
    EXPECT_EQ(errorNumber([&] { rs->setCollect(QStringLiteral("Name"), QString(21, QLatin1Char('x'))); }),
              err::kIntegrityViolation);
    rs->CancelUpdate();
    auto other = Recordset::create();
    other->Fields().Append(QStringLiteral("A"), adInteger);
    // Field names compare without case, so a duplicates A.
    EXPECT_EQ(errorNumber([&] { other->Fields().Append(QStringLiteral("a"), adInteger); }), err::kAlreadyInCollection);
    // Opening with no source and no appended fields is refused.
    EXPECT_EQ(errorNumber([&] { Recordset::create()->Open(); }), err::kIllegalOperation);
}

} // namespace
} // namespace lw::ado::test
