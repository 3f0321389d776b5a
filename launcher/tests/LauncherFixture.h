#pragma once

#include "launcher/LaunchFolders.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lwlaunch::test {

// A program folder and a data folder in temporary folders, with helpers to lay out
// installed files, prepared files and install records as the main program leaves them.
class LauncherFixture : public ::testing::Test {
protected:
    LauncherFixture();

    LaunchFolders folders;

    QString programFile(const QString& relative) const { return folders.program + QLatin1Char('/') + relative; }
    QString tempFile(const QString& name) const { return folders.temp() + QLatin1Char('/') + name; }
    QString backupFile(const QString& relative) const { return folders.backupFiles() + QLatin1Char('/') + relative; }

    // Writes `content` to `path`, creating the folders on the way.
    static void write(const QString& path, const QByteArray& content);
    // The content of `path`, or "<missing>".
    static QByteArray read(const QString& path);

    // Puts an installed file into the program folder.
    void installed(const QString& relative, const QByteArray& content) { write(programFile(relative), content); }
    // Leaves a prepared file and its install record in TEMP/, as the main program's update
    // does, and gives the record's path. `location` empty: the prepared file lies in TEMP/
    // under the destination's file name.
    QString prepared(const QString& name, const QString& destination, const QByteArray& content,
                     bool registerFlag = false, const QString& location = {});
    // Writes an install record with the given fields into `folder` as <base>.dat.
    static QString writeRecord(const QString& folder, const QString& base, const QString& name,
                               const QString& destination, const QString& location, bool registerFlag);

    // Every file below `folder`, as relative paths with their contents, for "nothing moved".
    static QMap<QString, QByteArray> snapshot(const QString& folder);

private:
    lw::test::TempHome m_home;
    QTemporaryDir m_program;
};

} // namespace lwlaunch::test
