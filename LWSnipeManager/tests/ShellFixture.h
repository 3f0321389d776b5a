#pragma once

#include "LWSnipeManager/mMain.h"
#include "platform/Folders.h"
#include "platform/ado/Connection.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace LWSnipeManager::test {

// A private data folder, settings and program folder for each test, a scripted prompter,
// and a database opener that hands out a fresh connection object and counts the openings.
class ShellFixture : public ::testing::Test {
public:
    void SetUp() override {
        ResetProgramState();
        QDir(home.path()).mkpath(QStringLiteral("program/Components"));
        lw::setProgramFolderForTesting(home.file(QStringLiteral("program")));
        SetDatabaseOpener([this](const QString& path, const StatusSink& status) -> LWTypeLibrary::ConnectionPtr {
            openedPaths << path;
            if (status)
                status(QStringLiteral("Database Opened."));
            if (failOpening)
                throw lw::Error(3051, QStringLiteral("The database could not be opened."),
                                QStringLiteral("DataManager"));
            return std::make_shared<lw::ado::Connection>();
        });
    }
    void TearDown() override {
        SetDatabaseOpener({});
        lw::setProgramFolderForTesting(QString());
        ResetProgramState();
    }

    QString programFolder() const { return home.file(QStringLiteral("program")); }
    QString components() const { return home.file(QStringLiteral("program/Components")); }

    // Copies a fixture plug-in (built beside the tests) into Components/ as <name>.so with
    // the rights an installed file has; gives its path.
    QString installPlugin(const QString& fixture, QString name = QString()) {
        if (name.isEmpty())
            name = fixture;
        const QString target = components() + QLatin1Char('/') + name + QStringLiteral(".so");
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QStringLiteral(LW_FIXTURE_PLUGIN_DIR "/") + fixture + QStringLiteral(".so"), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        return target;
    }

    lw::test::TempHome home;
    lw::test::ScopedPrompter prompts;
    QStringList openedPaths;
    bool failOpening = false;
};

} // namespace LWSnipeManager::test
