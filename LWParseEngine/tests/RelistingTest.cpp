// Relisting through the hidden browser: the page sequence, driven by a scripted browser.
#include "LWParseEngine/cRelistingSender.h"
#include "LWParseEngine/tests/EngineFixture.h"

using namespace LWParseEngine;

namespace {

// Stands in for the hidden browser. It records each URL and script, counts stops, and only reports
// a page when the test calls load.
class ScriptedBrowser : public HiddenBrowser {
public:
    void Navigate(const QString& url) override { navigated << url; }
    void RunScript(const QString& script) override { scripts << script; }
    void Stop() override { ++stops; }
    // Emits PageLoaded synchronously, so the sender's reaction to a page has finished when load
    // returns.
    void load(const PageLoad& page) { emit PageLoaded(page); }

    QStringList navigated, scripts;
    int stops = 0;
};

// The relisting page is recognised by this title; the "r" page's title has a suffix, so it does
// not equal it.
const QString kRelistTitle = QStringLiteral("eBay Relist Item");
// Scripts the sender is expected to run: the first submits the relisting page, the second the
// verification page.
const QString kSubmit = QStringLiteral("Submit();");
const QString kSubmitSecondForm = QStringLiteral("document.forms[1].submit();");

// The pages a sequence is written with, one letter each; "T" lets the page time-out pass,
// "w" lets all but a millisecond of it pass.
PageLoad pageFor(QChar c) {
    // Every page reports this same URL except "R", which carries the relisting query for item
    // 1001.
    const QString url = QStringLiteral("http://site/aw-cgi/eBayISAPI.dll");
    switch (c.unicode()) {
    case 'R':
        return {url + QStringLiteral("?ListItemForSaleShow&item=1001"), kRelistTitle,
                QStringLiteral("<form name=\"f\"><input name=\"item\" value=\"1001\"></form>")};
    case 'r': // the relisting page again, now with the site's complaint
        return {url, QStringLiteral("eBay Relist Item - error"),
                QStringLiteral("<p>Please fix the price.</p><form></form>")};
    case 'V':
        // The confirmation form is the second form on this page, which fits the submit script that
        // targets forms[1].
        return {url, QStringLiteral("eBay New Item Verification"),
                QStringLiteral("<form name=\"back\"></form><FORM name=\"go\"></FORM>")};
    case 'v': // a verification page without the confirmation form
        return {url, QStringLiteral("eBay New Item Verification"), QStringLiteral("<form name=\"back\"></form>")};
    case 'C':
        // The new number's link uses "ITEM" in capitals and comes after a link to the old item
        // 1001, so the number must be read case-insensitively and the old one skipped.
        return {url, QStringLiteral("eBay New Item Confirmation"),
                QStringLiteral("<p>Item <a href=\"/aw-cgi/eBayISAPI.dll?ViewItem&item=1001\">1001</a> has been "
                               "relisted as <a href=\"/aw-cgi/eBayISAPI.dll?ViewItem&ITEM=2002&rd=1\">2002</a>.</p>")};
    case 'L': // a new number too long to be an item number
        return {url, QStringLiteral("eBay New Item Confirmation"),
                QStringLiteral("<p>Relisted as <a href=\"?ViewItem&item=%1\">new</a>.</p>").arg(QString(60, u'7'))};
    case 'c': // a confirmation that names the old item only
        return {url, QStringLiteral("eBay New Item Confirmation"),
                QStringLiteral("<p>Item <a href=\"?ViewItem&item=1001\">1001</a> has been relisted.</p>")};
    default:
        // Every letter not listed, such as "S", gives a sign-in page that no step of the sequence
        // expects.
        return {url, QStringLiteral("eBay - sign in"), QStringLiteral("<p>Please sign in.</p>")};
    }
}

class RelistingTest : public lw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabase();
        // Item 1002 exists only for the second relisting in the one-at-a-time test. The index is
        // read back so each test addresses the row just inserted.
        run(QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES ('1001'), ('1002')"));
        run(QStringLiteral("INSERT INTO Relistings (Rel_Auction) VALUES ('1001')"));
        index = rows(QStringLiteral("SELECT MAX(Rel_Index) FROM Relistings")).value(0).value(0).toInt();
        // The factory keeps a non-owning pointer to the browser it builds. The sender owns the
        // browser, and the pointer stays valid until the browser is released.
        SetHiddenBrowserFactory([this] {
            auto b = std::make_unique<ScriptedBrowser>();
            browser = b.get();
            return b;
        });
    }
    void TearDown() override {
        // The browser is released and the factory cleared before the base teardown, so no browser
        // outlives the test.
        ReleaseHiddenBrowser();
        SetHiddenBrowserFactory({});
        EngineFixture::TearDown();
    }
    QVariantList row() {
        return rows(QStringLiteral("SELECT Rel_Status, Rel_NewAuction, Rel_DateRelisted FROM Relistings "
                                   "WHERE Rel_Index = ?"),
                    {index})
            .value(0);
    }
    // Plays the sequence to the browser.
    void play(const QString& sequence) {
        // "T" advances by a full time-out and "w" by one millisecond less. Any other letter is
        // loaded as a page, but only while a browser exists.
        for (QChar c : sequence) {
            if (c == u'T')
                clock.clock.advance(cRelistingSender::PageTimeoutMs);
            else if (c == u'w')
                clock.clock.advance(cRelistingSender::PageTimeoutMs - 1);
            else if (browser)
                browser->load(pageFor(c));
        }
    }

    ScriptedBrowser* browser = nullptr;
    int index = 0;
};

TEST_F(RelistingTest, EachPageSequenceWritesItsOutcomeOnce) {
    const QString ok = QStringLiteral("Successfully Executed");
    const QString error = QStringLiteral("Error Executing");
    const QString first = QStringLiteral("Unexpected result from Relisting Request.");
    const QString second = QStringLiteral("Unexpected result from Relisting Request (Second Round).");
    const QString confirmation = QStringLiteral("Unexpected result from Relisting Confirmation.");
    const QString timeout = QStringLiteral("The site did not answer the relisting in time.");
    const QString noNumber =
        QStringLiteral("The relisting's new item number \"777777777777777777777777...\" is no item "
                       "number; check item 1001 on the site.");
    // Both submits are run only once the verification page has been passed.
    const QStringList both{kSubmit, kSubmitSecondForm};
    const struct {
        const char* sequence;
        QString status, newItem, failure;
        QStringList scripts;
    } cases[] = {
        {"RVC", ok, QStringLiteral("2002"), {}, both},
        {"RRVVCC", ok, QStringLiteral("2002"), {}, both}, // every document reported twice
        {"RwVwC", ok, QStringLiteral("2002"), {}, both},  // each page just in time
        {"RVCcS", ok, QStringLiteral("2002"), {}, both},  // later pages change nothing
        {"S", error, QStringLiteral("0"), first, {}},
        {"RS", error, QStringLiteral("0"), second, {kSubmit}},
        {"Rr", error, QStringLiteral("0"), second, {kSubmit}},
        {"Rv", error, QStringLiteral("0"), second, {kSubmit}},
        {"RVS", error, QStringLiteral("0"), confirmation, both},
        {"RVc", error, QStringLiteral("0"), confirmation, both}, // the old number is no new item
        {"RVL", error, QStringLiteral("0"), noNumber, both},
        {"SSRVC", error, QStringLiteral("0"), first, {}}, // a failure is not repeated
        {"T", error, QStringLiteral("0"), timeout, {}},
        {"RVT", error, QStringLiteral("0"), timeout, both},
        {"RwwV", error, QStringLiteral("0"), timeout, {kSubmit}},
    };
    for (const auto& c : cases) {
        const QString sequence = QLatin1String(c.sequence);
        SCOPED_TRACE(c.sequence);
        // Every case starts from a ready row, with no new item and no date.
        run(QStringLiteral("UPDATE Relistings SET Rel_Status = 'Ready to Execute', Rel_NewAuction = NULL, "
                           "Rel_DateRelisted = NULL"));
        statuses.clear();
        cRelistingSender sender;
        int completions = 0;
        QDateTime writtenAt;
        // The expected date is taken when completion fires, which ties Rel_DateRelisted to the
        // moment the outcome is written, on success and failure alike.
        sender.SetRelistingCompleteHandler([&] {
            ++completions;
            const QDateTime now = lw::Clock::instance().now();
            writtenAt = now.addMSecs(-now.time().msec()); // the column keeps whole seconds
        });
        // Sending navigates at once to the relisting page for the item on the fake site's host.
        sender.SendRelisting(QStringLiteral("1001"), index);
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->navigated.value(0),
                  QStringLiteral("http://") + site.hostAndPort() +
                      QStringLiteral("/aw-cgi/eBayISAPI.dll?ListItemForSaleShow&item=1001"));
        play(sequence);
        // A time-out after the outcome must neither write the row again nor raise completion a
        // second time.
        clock.clock.advance(cRelistingSender::PageTimeoutMs); // a late time-out changes nothing either
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(sender.Running());
        EXPECT_EQ(row(), (QVariantList{c.status, c.newItem, writtenAt}));
        EXPECT_EQ(browser->scripts, c.scripts);
        // The failure's status line must appear exactly once, even when pages keep coming after
        // it.
        EXPECT_EQ(statuses.count(c.failure), c.failure.isEmpty() ? 0 : 1) << statuses.join(u'\n').toStdString();
        EXPECT_EQ(statuses.contains(QStringLiteral("Relisting Confirmed.")), c.status == ok);
        if (!c.scripts.isEmpty()) {
            EXPECT_TRUE(statuses.contains(QStringLiteral("Reviewing Relisting...")));
        }
        // The same browser serves every case, so its records are cleared for the next one.
        browser->navigated.clear();
        browser->scripts.clear();
    }
}

TEST_F(RelistingTest, ARelistingIsConfirmedOnlyOnceItsRowHoldsTheNewNumber) {
    cRelistingSender sender;
    int completions = 0;
    sender.SetRelistingCompleteHandler([&] { ++completions; });
    sender.SendRelisting(QStringLiteral("1001"), index);
    play(QStringLiteral("RV"));
    // The row is deleted between verification and confirmation, so the new number has nowhere to
    // go.
    run(QStringLiteral("DELETE FROM Relistings")); // gone while the site confirmed
    play(QStringLiteral("C"));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(statuses.contains(QStringLiteral("Relisting Confirmed.")));
    // The sender reports both the old and the new number rather than confirming.
    EXPECT_TRUE(statuses.contains(
        QStringLiteral("Item 1001 was relisted as item 2002, but that could not be recorded: its row is gone")))
        << statuses.join(u'\n').toStdString();
}

TEST_F(RelistingTest, OneRelistingAtATimeAndNoneWithoutABrowser) {
    run(QStringLiteral("INSERT INTO Relistings (Rel_Auction) VALUES ('1002')"));
    // This assumes the new row's index follows the first row's by exactly one.
    const int other = index + 1;
    cRelistingSender first, second;
    int done = 0;
    first.SetRelistingCompleteHandler([&] { ++done; });
    second.SetRelistingCompleteHandler([&] { ++done; });
    first.SendRelisting(QStringLiteral("1001"), index);
    second.SendRelisting(QStringLiteral("1002"), other);
    // The second relisting fails at once, while the first is still waiting for its pages.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(statuses.contains(QStringLiteral("Another relisting is in progress.")));
    auto status = [&](int i) {
        return rows(QStringLiteral("SELECT Rel_Status FROM Relistings WHERE Rel_Index = ?"), {i}).value(0).value(0);
    };
    EXPECT_EQ(status(other), QStringLiteral("Error Executing"));
    ASSERT_NE(browser, nullptr);
    for (QChar c : QStringLiteral("RVC"))
        browser->load(pageFor(c));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(status(index), QStringLiteral("Successfully Executed"));
    // Only the first relisting navigated; the rejected one never touched the browser.
    EXPECT_EQ(browser->navigated.size(), 1);

    // Once it is done, the browser is free for the next one.
    second.SendRelisting(QStringLiteral("1002"), other);
    // After the first finishes, the same sender can relist, and it navigates the same browser.
    EXPECT_TRUE(second.Running());
    EXPECT_EQ(browser->navigated.size(), 2);

    // A browser released meanwhile leaves the relisting to its time-out.
    ReleaseHiddenBrowser();
    SetHiddenBrowserFactory({});
    browser = nullptr;
    // With no browser left, only the time-out can end the running relisting, and it still
    // completes once.
    clock.clock.advance(cRelistingSender::PageTimeoutMs);
    EXPECT_FALSE(second.Running());
    EXPECT_EQ(done, 3);
    cRelistingSender third;
    third.SetRelistingCompleteHandler([&] { ++done; });
    // With no factory set, no browser can be had, so the relisting completes immediately with its
    // own status.
    third.SendRelisting(QStringLiteral("1001"), index);
    EXPECT_EQ(done, 4);
    EXPECT_TRUE(statuses.contains(QStringLiteral("No web browser is available for relisting.")));
}

// The result is the first item=digits value, in any letter case, that differs from the old number.
// Values without digits are skipped, and an empty string means no new number. "20021001" is taken
// whole even though it contains 1001.
TEST(RelistedItemNumber, TakesTheFirstOtherItemNumber) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"relisted as <a href=/x?ViewItem&item=2002&rd=1>2002</a>", "2002"},
        {"old <a href=/x?item=1001>x</a> new <a href=/x?Item=2002>y</a>", "2002"},
        {"<a href=/x?item=1001>only the old one</a>", ""},
        {"no number: item=>x item=abc>", ""},
        {"", ""},
        {"item=20021001>", "20021001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RelistedItemNumber(QLatin1String(c.text), QStringLiteral("1001")), QLatin1String(c.expected))
            << c.text;
}

} // namespace
