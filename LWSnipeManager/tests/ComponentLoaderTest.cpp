#include "ShellFixture.h"

#include "LWSnipeManager/cComponentLoader.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Notices.h"
#include "platform/Registry.h"

#include <QFile>
#include <unistd.h>

using namespace LWSnipeManager;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

class ComponentLoaderTest : public test::ShellFixture {
protected:
    QStringList names(const LWTypeLibrary::Collection<LWTypeLibrary::ISharer>& sharers) {
        QStringList list;
        for (const auto& s : sharers)
            list << s->Name();
        return list;
    }
    bool marked(const QString& name) {
        const auto v =
            lw::Registry::value(lw::RegistryHive::LocalMachine, "Software\\Lotwise\\Components\\" + name, "Name");
        return v && v->text == name;
    }
    cComponentLoader loader;
    QList<int> waits;
    int removeAttempts = 0;
};

} // namespace

TEST_F(ComponentLoaderTest, AGoodPluginIsMarkedCreatedAndHandedOut) {
    installPlugin("GoodPlugin");
    const auto sharers = loader.GetSharers(ComponentsFolder());
    EXPECT_EQ(names(sharers), QStringList({"Good Fixture"}));
    EXPECT_TRUE(marked("GoodPlugin"));
    EXPECT_FALSE(loader.RestartNeeded);
    // Loading it again (the next start) finds the mark and still creates it.
    EXPECT_EQ(names(cComponentLoader().GetSharers(ComponentsFolder())), QStringList({"Good Fixture"}));
}

TEST_F(ComponentLoaderTest, ALibraryWithoutTheEntryFunctionIsSkippedAndTheOthersStillLoad) {
    installPlugin("NoFactory", "ANotAPlugin");
    installPlugin("GoodPlugin");
    EXPECT_EQ(names(loader.GetSharers(ComponentsFolder())), QStringList({"Good Fixture"}));
}

TEST_F(ComponentLoaderTest, ALibraryWhoseEntryNamesAreDataIsSkippedWithItsReasonAndTheOthersStillLoad) {
    installPlugin("DataEntries", "AData");
    installPlugin("GoodPlugin");
    QStringList notices;
    lw::setNoticeHandler([&](const QString& text) { notices << text; });
    EXPECT_EQ(names(loader.GetSharers(ComponentsFolder())), QStringList({"Good Fixture"}));
    lw::setNoticeHandler(nullptr);
    const QString why = "The plug-in AData.so was not loaded: its entry LWPluginAbiVersion is not a function.";
    EXPECT_EQ(loader.Skipped, QStringList{why});
    EXPECT_EQ(notices, QStringList{why});
}

TEST_F(ComponentLoaderTest, OnlyTheProgramsComponentsFolderIsSearched) {
    installPlugin("GoodPlugin");
    QDir().mkpath(home.file("elsewhere"));
    QFile::copy(components() + "/GoodPlugin.so", home.file("elsewhere/GoodPlugin.so"));
    EXPECT_TRUE(loader.GetSharers(home.file("elsewhere")).isEmpty());
    EXPECT_TRUE(loader.GetSharers(components() + "/../Components").Count() == 1);
}

TEST_F(ComponentLoaderTest, AnEmptyFolderGivesNothingAndTouchesNoMarks) {
    EXPECT_TRUE(loader.GetSharers(ComponentsFolder()).isEmpty());
    EXPECT_FALSE(QFile::exists(lw::Registry::hiveFile(lw::RegistryHive::LocalMachine)));
}

TEST_F(ComponentLoaderTest, FilesOthersCouldHaveChangedAreNotLoaded) {
    const struct {
        const char* name;
        std::function<void(const QString& file)> spoil;
    } cases[] = {
        {"group may write",
         [](const QString& f) { QFile::setPermissions(f, QFile::permissions(f) | QFile::WriteGroup); }},
        {"others may write",
         [](const QString& f) { QFile::setPermissions(f, QFile::permissions(f) | QFile::WriteOther); }},
        {"another user's file",
         [](const QString& f) { ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 54321, 54321), 0); }},
        {"a link to a file elsewhere",
         [this](const QString& f) {
             const QString real = home.file("GoodPlugin-real.so");
             QFile::rename(f, real);
             QFile::link(real, f);
         }},
        {"a folder others may write",
         [this](const QString&) {
             QFile::setPermissions(components(), QFile::permissions(components()) | QFile::WriteOther);
         }},
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing a file's owner needs root";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::setPermissions(components(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QString file = installPlugin("GoodPlugin");
        c.spoil(file);
        QString why;
        EXPECT_FALSE(cComponentLoader::IsTrustedPlugin(file, &why));
        EXPECT_TRUE(loader.GetSharers(ComponentsFolder()).isEmpty());
        EXPECT_FALSE(marked("GoodPlugin"));
        QFile::remove(file);
    }
}

TEST_F(ComponentLoaderTest, APluginMarkedForRemovalIsUnmarkedDeletedAndNotHandedOut) {
    const QString file = installPlugin("GoodPlugin");
    loader.GetSharers(ComponentsFolder()); // marks it
    ASSERT_TRUE(marked("GoodPlugin"));
    LWSetSetting("Plugins", "Remove", "Good Fixture");

    EXPECT_TRUE(loader.GetSharers(ComponentsFolder()).isEmpty());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(marked("GoodPlugin"));
    EXPECT_EQ(LWGetSetting("Plugins", "Remove", ""), "NONE");
    EXPECT_FALSE(loader.RestartNeeded);
}

TEST_F(ComponentLoaderTest, TheRemovalNameMatchesExactly) {
    const QString file = installPlugin("GoodPlugin");
    LWSetSetting("Plugins", "Remove", "good fixture");
    EXPECT_EQ(names(loader.GetSharers(ComponentsFolder())), QStringList({"Good Fixture"}));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(LWGetSetting("Plugins", "Remove", ""), "good fixture");
}

TEST_F(ComponentLoaderTest, AFileThatCannotBeRemovedIsTriedFiveTimesThenLeftForTheNextStart) {
    const QString file = installPlugin("GoodPlugin");
    LWSetSetting("Plugins", "Remove", "Good Fixture");
    loader.SetFileRemover([this](const QString&) {
        ++removeAttempts;
        return false;
    });
    loader.SetWaiter([this](int ms) { waits << ms; });
    prompts.prompter.answer(lw::PromptAnswer::Ok);

    EXPECT_TRUE(loader.GetSharers(ComponentsFolder()).isEmpty());

    EXPECT_EQ(removeAttempts, 5);
    EXPECT_EQ(waits, QList<int>({500, 500, 500, 500}));
    EXPECT_EQ(prompts.prompter.last().title, "Component won't let go");
    EXPECT_EQ(prompts.prompter.last().icon, lw::PromptIcon::Critical);
    EXPECT_TRUE(loader.RestartNeeded);
    EXPECT_EQ(LWGetSetting("Plugins", "RemoveFile", ""), file);
    EXPECT_EQ(LWGetSetting("Plugins", "Remove", ""), "NONE");
    EXPECT_FALSE(marked("GoodPlugin"));
}
