#pragma once

// The program's database as a fresh build of the data manager leaves it (every table with
// its defaults, keys, relationships and core rows, the interface views and lists). It is
// built once per test program by cDataManager::getConnection and copied for each use, so a
// test does not pay for the build. Link LWDataManager to use it.
#include "LWDataManager/cDataManager.h"
#include "platform/ado/Connection.h"
#include "tests/support/TempHome.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace lw::test {

// The file's bytes; a step of the build that fails fails the test that asked first.
inline const QByteArray& freshDatabaseBytes() {
    static const QByteArray bytes = [] {
        TempHome once;
        QStringList failed;
        LWDataManager::cDataManager manager([&](const QString& text, const QString&) { failed << text; });
        manager.getConnection(once.file(QStringLiteral("database.mdb")));
        EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
        QFile file(once.file(QStringLiteral("database.mdb")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

// Writes the fresh database to `path`; false when it could not be written.
inline bool writeFreshDatabase(const QString& path) {
    const QByteArray& bytes = freshDatabaseBytes();
    QFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The fresh database written to `path` and opened.
inline lw::ado::ConnectionPtr openFreshDatabase(const QString& path) {
    EXPECT_TRUE(writeFreshDatabase(path)) << path.toStdString();
    auto connection = lw::ado::Connection::create();
    connection->Open(path);
    return connection;
}

} // namespace lw::test
