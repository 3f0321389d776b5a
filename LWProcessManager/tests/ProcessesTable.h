#pragma once

#include "LWProcessManager/Library.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FreshDatabase.h"

#include <QDir>

namespace LWProcessManager::test {

// The program's database as the data manager builds it (table Processes with its defaults,
// core rows and relationships), in `folder`, handed to this library as its connection for
// the fixture's lifetime.
class ProcessesTable {
public:
    explicit ProcessesTable(const QString& folder)
        : connection(lw::test::openFreshDatabase(QDir(folder).filePath(QStringLiteral("database.mdb")))) {
        Context().SetConnection(connection);
    }
    ~ProcessesTable() { Context().SetConnection(nullptr); }

    void insert(const QString& key, const QVariant& delay, const QVariant& child = QVariant(),
                const QVariant& last = QVariant(), bool enabled = true) {
        connection->Execute(QStringLiteral("INSERT INTO Processes (Prc_Key, Prc_TimerDelay, Prc_ChildProcess, "
                                           "Prc_LastExecution, Prc_Enabled) VALUES (?, ?, ?, ?, ?)"),
                            {key, delay, child, last, enabled});
    }
    // The row of `key` as "child|last|delay|enabled", or "" when there is none.
    QString row(const QString& key) {
        auto rs = connection->Execute(QStringLiteral("SELECT * FROM Processes WHERE Prc_Key = ?"), {key});
        if (rs->Eof())
            return QString();
        return rs->Collect(QStringLiteral("Prc_ChildProcess")).toString() + '|' +
               rs->Collect(QStringLiteral("Prc_LastExecution"))
                   .toDateTime()
                   .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
               '|' + rs->Collect(QStringLiteral("Prc_TimerDelay")).toString() + '|' +
               (rs->Collect(QStringLiteral("Prc_Enabled")).toBool() ? "true" : "false");
    }
    int count() { return connection->Execute(QStringLiteral("SELECT COUNT(*) FROM Processes"))->Collect(0).toInt(); }

    lw::ado::ConnectionPtr connection;
};

} // namespace LWProcessManager::test
