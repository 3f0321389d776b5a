/*
 * Checks the platform's two path checks, destinationRefusal and preparedFileRefusal, each giving
 * an empty text for an accepted path and a reason otherwise. Destinations are taken relative to
 * the program folder; prepared files must lie in TEMP/.
 */
#include "launcher/tests/LauncherFixture.h"
#include "platform/PathConfinement.h"

#include <QDir>
#include <QFile>

namespace lwlaunch::test {
namespace {

using lw::destinationRefusal;
using lw::preparedFileRefusal;
using PathConfinement = LauncherFixture;

TEST_F(PathConfinement, DestinationsInsideTheProgramFolderAreAllowed) {
    QDir().mkpath(programFile("Components"));
    QDir().mkpath(programFile("Real"));
    // Inner leads to Real inside the program folder, so a path through it stays confined;
    // New/Folder does not exist yet and is still accepted.
    ASSERT_TRUE(QFile::link(programFile("Real"), programFile("Inner"))); // a link that stays inside
    for (const char* relative : {"main", "Components/LWProcesses.so", "Components\\LWProcesses.so",
                                 "New/Folder/file.so", "./Components/./x.so", "Inner/x.so"})
        EXPECT_EQ(destinationRefusal(folders.program, relative), "") << relative;
}

TEST_F(PathConfinement, DestinationsThatLeaveTheProgramFolderAreRefused) {
    QTemporaryDir outside;
    QDir().mkpath(programFile("Components"));
    ASSERT_TRUE(QFile::link(outside.path(), programFile("Components/out")));
    ASSERT_TRUE(QFile::link(outside.filePath("lib.so"), programFile("lib.so")));
    // Refused: empty or blank text, absolute paths in either slash form, parent steps that climb
    // out, a folder link leading outside, a file link pointing outside, and "." which names the
    // program folder itself.
    for (const char* relative :
         {"", "  ", "/etc/passwd", "\\etc\\passwd", "..", "../evil.so", "Components/../../evil.so",
          "Components\\..\\..\\evil.so", "Components/out/evil.so", "lib.so", "."})
        EXPECT_NE(destinationRefusal(folders.program, relative), "") << '"' << relative << '"';
}

TEST_F(PathConfinement, PreparedFilesMustLieInTemp) {
    QTemporaryDir outside;
    write(outside.filePath("evil.so"), "x");
    ASSERT_TRUE(QFile::link(outside.filePath("evil.so"), tempFile("link.so")));
    write(tempFile("good.so"), "x");
    write(folders.data + "/database.mdb", "x");

    EXPECT_EQ(preparedFileRefusal(folders.temp(), tempFile("good.so")), "");
    // A prepared file that does not exist yet is accepted as long as its path lies in TEMP/.
    EXPECT_EQ(preparedFileRefusal(folders.temp(), tempFile("not-yet.so")), "");
    // Refused: an empty path, a bare name, a file outside, a link in TEMP/ leading out, a path
    // leaving TEMP/ through "..", TEMP/ itself and a file of the data folder.
    for (const QString& path : {QString(), QStringLiteral("good.so"), outside.filePath("evil.so"), tempFile("link.so"),
                                tempFile("../database.mdb"), folders.temp(), folders.data + "/database.mdb"})
        EXPECT_NE(preparedFileRefusal(folders.temp(), path), "") << path.toStdString();
}

} // namespace
} // namespace lwlaunch::test
