/*
 * Implements the fixture's helpers: its folders come from two temporary folders, write and read
 * handle plain files, and prepared writes a prepared file and then its install record through
 * writeRecord, which uses the platform's lw::writeInstallRecord.
 */
#include "launcher/tests/LauncherFixture.h"

#include "platform/InstallRecord.h"

#include <QDir>
#include <QDirIterator>

namespace lwlaunch::test {

LauncherFixture::LauncherFixture() {
    // Canonical paths resolve any links in the temporary folders' paths, so paths built from these
    // folders match paths the tests compare after resolving links.
    folders.program = QFileInfo(m_program.path()).canonicalFilePath();
    folders.data = QFileInfo(m_home.path()).canonicalFilePath();
    // TEMP/ exists from the start; a test that needs it missing removes it.
    QDir().mkpath(folders.temp());
}

void LauncherFixture::write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_TRUE in a void helper ends only this helper on failure; the test itself goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

QByteArray LauncherFixture::read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

QString LauncherFixture::prepared(const QString& name, const QString& destination, const QByteArray& content,
                                  bool registerFlag, const QString& location) {
    // Backslashes become slashes before the file name is taken, so "Components\\X.so" gives X.so
    // as the prepared file in TEMP/ and X.dat as the record; completeBaseName drops only the last
    // suffix, so "a.b.so" gives "a.b.dat".
    const QString fileName = QFileInfo(QString(destination).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const QString where = location.isEmpty() ? tempFile(fileName) : location;
    write(where, content);
    return writeRecord(folders.temp(), QFileInfo(fileName).completeBaseName(), name, destination, where, registerFlag);
}

QString LauncherFixture::writeRecord(const QString& folder, const QString& base, const QString& name,
                                     const QString& destination, const QString& location, bool registerFlag) {
    const QString path = folder + QLatin1Char('/') + base + QStringLiteral(".dat");
    QDir().mkpath(folder);
    lw::writeInstallRecord(path, {name, destination, location, registerFlag});
    return path;
}

QMap<QString, QByteArray> LauncherFixture::snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Hidden and system files and every subfolder are included, so any stray file shows up in a
    // comparison; keys are relative to folder.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), read(path));
    }
    return files;
}

} // namespace lwlaunch::test
