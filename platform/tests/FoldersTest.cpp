#include "platform/Folders.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lw;

namespace {

// Sets an environment variable for a scope and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~ScopedEnv() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

bool isPrivate(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && info.permissions() == (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

} // namespace

TEST(Folders, LotwiseHomeHoldsDataAndConfigAndIsReadOnEveryCall) {
    test::TempHome first;
    EXPECT_EQ(dataFolder(), first.path());
    EXPECT_EQ(configFolder(), first.path() + QStringLiteral("/config"));
    EXPECT_TRUE(isPrivate(configFolder()));
    EXPECT_EQ(dataPath(QStringLiteral("TEMP/page.htm")), first.path() + QStringLiteral("/TEMP/page.htm"));
    test::TempHome second;
    EXPECT_EQ(dataFolder(), second.path());
}

TEST(Folders, WithoutLotwiseHomeFollowXdgAndAreCreatedPrivate) {
    QTemporaryDir xdg;
    ScopedEnv home("LOTWISE_HOME", QString());
    ScopedEnv data("XDG_DATA_HOME", xdg.filePath(QStringLiteral("data")));
    ScopedEnv config("XDG_CONFIG_HOME", xdg.filePath(QStringLiteral("conf")));
    EXPECT_EQ(dataFolder(), xdg.filePath(QStringLiteral("data/Lotwise")));
    EXPECT_EQ(configFolder(), xdg.filePath(QStringLiteral("conf/Lotwise")));
    EXPECT_TRUE(isPrivate(dataFolder()));
    EXPECT_TRUE(isPrivate(configFolder()));
}

TEST(Folders, RelativeXdgPathIsIgnored) {
    QTemporaryDir fakeHome;
    ScopedEnv home("LOTWISE_HOME", QString());
    ScopedEnv userHome("HOME", fakeHome.path());
    ScopedEnv data("XDG_DATA_HOME", QStringLiteral("relative/data"));
    EXPECT_EQ(dataFolder(), fakeHome.path() + QStringLiteral("/.local/share/Lotwise"));
}

TEST(Folders, ProgramFolderIsTheExecutablesAndCanBeReplacedForTests) {
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
    setProgramFolderForTesting(QStringLiteral("/opt/lotwise"));
    EXPECT_EQ(programFolder(), QStringLiteral("/opt/lotwise"));
    setProgramFolderForTesting(QString());
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
}
