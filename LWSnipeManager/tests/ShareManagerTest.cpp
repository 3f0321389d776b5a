/*
 * Tests for how cShareManager::Share registers components. A key already offered in any collection
 * (process, page, display, view menu, update source or component name) is kept by whoever offered
 * it first, compared without regard to case. A member that throws costs only its own collection.
 * The database opens once, at the first share, and reports its progress through StatusChange. The
 * shell's own cSharer records its version and hands the connection and linker to Context(). Each
 * test gets a fresh manager, because gtest builds a new fixture object for every test.
 */
#include "Fakes.h"
#include "ShellFixture.h"

#include "LWSnipeManager/cShareManager.h"
#include "LWSnipeManager/cSharer.h"
#include "LWTypeLibrary/cLWGetSetting.h"

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWGetSetting;

namespace {

// Collects the keys in the order entries() yields them, so comparing with a QStringList checks the
// order of offering as well as the set of keys.
template <class C> QStringList keysOf(const C& collection) {
    QStringList keys;
    for (const auto& e : collection.entries())
        keys << e.key;
    return keys;
}

class ShareManagerTest : public ShellFixture {
protected:
    cShareManager manager;
};

} // namespace

TEST_F(ShareManagerTest, FirstComponentToOfferAKeyKeepsIt) {
    auto first = std::make_shared<FakeUpdateableSharer>("Alpha", "http://a/list.xml");
    first->processes = {"SHARED", "ALPHA"};
    first->pages = {"Page"};
    first->displays = {"Window"};
    first->viewMenus = {"MENU"};
    // The update address differs from Alpha's only in case, so it counts as the same key and is
    // dropped.
    auto second = std::make_shared<FakeUpdateableSharer>("Beta", "HTTP://A/LIST.XML");
    second->processes = {"shared", "BETA"};
    second->pages = {"PAGE"};
    second->displays = {"window", "Other"};
    second->viewMenus = {"menu"};
    // The name clashes with "Alpha" only by case; a plain FakeSharer offers no update source.
    auto sameName = std::make_shared<FakeSharer>("alpha");
    sameName->processes = {"LATE"};
    sameName->major = 7;

    manager.Share(first);
    manager.Share(second);
    manager.Share(sameName);

    // Beta's "shared" is dropped as a repeat of "SHARED"; "LATE" is kept although its component is
    // not.
    EXPECT_EQ(keysOf(manager.Processes()), QStringList({"SHARED", "ALPHA", "BETA", "LATE"}));
    EXPECT_EQ(manager.Processes().Item("SHARED")->Description(), "SHARED"); // Alpha's, not Beta's
    EXPECT_EQ(keysOf(manager.Configurations()), QStringList({"Page"}));
    // Beta's "window" is a repeat, but its new "Other" is still added after the first one's key.
    EXPECT_EQ(keysOf(manager.Displays()), QStringList({"Window", "Other"}));
    EXPECT_EQ(keysOf(manager.ViewMenus()), QStringList({"MENU"}));
    EXPECT_EQ(keysOf(manager.Updateables()), QStringList({"http://a/list.xml"}));
    // "alpha" is missing here because the name was already taken.
    EXPECT_EQ(keysOf(manager.Sharers()), QStringList({"Alpha", "Beta"}));
    // The component whose name was taken is still linked and its new keys count, but it is
    // not kept, and its version numbers replace the first one's.
    EXPECT_NE(sameName->connection, nullptr);
    EXPECT_EQ(sameName->linker, manager.Linker().get());
    // The setting lands under the kept spelling "Alpha", not the late component's "alpha".
    EXPECT_EQ(LWGetSetting("Versions\\Alpha", "Major", ""), "7");
}

TEST_F(ShareManagerTest, AFailingMemberDoesNotCostTheComponentItsOtherOffers) {
    auto broken = std::make_shared<FakeSharer>("Broken");
    broken->processes = {"P"};
    broken->pages = {"Page"};
    broken->displays = {"D"};
    // failIn names the members the fake throws from: GetDisplays leaves Displays empty, and
    // SetLinker does not stop the component from being listed.
    broken->failIn = {"GetDisplays", "SetLinker"};
    manager.Share(broken);

    EXPECT_EQ(keysOf(manager.Processes()), QStringList({"P"}));
    EXPECT_EQ(keysOf(manager.Configurations()), QStringList({"Page"}));
    EXPECT_TRUE(manager.Displays().isEmpty());
    EXPECT_EQ(keysOf(manager.Sharers()), QStringList({"Broken"}));
    EXPECT_TRUE(manager.Updateables().isEmpty()); // FakeSharer offers no update source
}

TEST_F(ShareManagerTest, SharingBeforeTheConnectionOpensTheDatabaseOnceWithItsProgress) {
    QStringList statuses;
    // Every status text the manager emits is recorded, so the expected list fixes their order.
    QObject::connect(&manager, &cShareManager::StatusChange, [&](const QString& s) { statuses << s; });
    auto a = std::make_shared<FakeSharer>("A");
    auto b = std::make_shared<FakeSharer>("B");
    manager.Share(a);
    manager.Share(b);

    // "Database Opened." comes from the fixture's opener through the status sink, which shows the
    // manager passes its progress reporting on to the opener.
    EXPECT_EQ(statuses, QStringList({"Loading Component A...", "Opening Database...", "Database Opened.",
                                     "Loading Component B..."}));
    // One path only: the second Share reuses the open connection instead of calling the opener
    // again.
    EXPECT_EQ(openedPaths, QStringList({DatabasePath()}));
    EXPECT_NE(a->connection, nullptr);
    EXPECT_EQ(a->connection, b->connection);
}

TEST_F(ShareManagerTest, TheShellsOwnComponentRecordsItsVersionAndHandsOverConnectionAndRelay) {
    manager.Share(std::make_shared<cSharer>());

    EXPECT_EQ(LWGetSetting("Versions\\Application", "Major", ""), "1");
    EXPECT_EQ(LWGetSetting("Versions\\Application", "Minor", ""), "2");
    EXPECT_EQ(LWGetSetting("Versions\\Application", "Revision", ""), "10");
    EXPECT_EQ(Context().Linker(), manager.Linker().get());
    EXPECT_NE(Context().Connection(), nullptr);
    EXPECT_EQ(keysOf(manager.Processes()), QStringList({"RESETDATABASE"}));
    // ASSERT rather than EXPECT so that KeyAt(0) is never read from an empty collection.
    ASSERT_EQ(manager.Updateables().Count(), 1);
    // Only the end of the address is checked, since its host part is not fixed here.
    EXPECT_TRUE(manager.Updateables().KeyAt(0).endsWith("/download/components/version1/coredata.xml"));
}
