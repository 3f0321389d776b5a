#pragma once

// A temporary home with a database path, a data manager whose reports and progress texts
// are kept in lists, and small helpers to look into the database.

#include "LWDataManager/cDataManager.h"

#include "platform/Error.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

namespace LWDataManager::test {

// The progress texts of an opening, in order.
inline QStringList structureTexts() {
    return {QStringLiteral("Updating Database Tables..."),  QStringLiteral("Removing Relationships..."),
            QStringLiteral("Updating Database Indexes..."), QStringLiteral("Creating Latest Relationships..."),
            QStringLiteral("Adding Core Records..."),       QStringLiteral("Updating Database Metadata...")};
}
inline QStringList afterOpeningTexts() {
    return {QStringLiteral("Database Opened."),         QStringLiteral("Updating Interfaces..."),
            QStringLiteral("Updating Record Views..."), QStringLiteral("Updating View Tables..."),
            QStringLiteral("Updating View Columns..."), QStringLiteral("Updating View Alerts...")};
}

class DataManagerFixture : public ::testing::Test {
protected:
    lw::test::TempHome home;
    QStringList reports;  // what the schema build reported
    QStringList statuses; // progress texts of the last opening

    QString dbPath() const { return home.file(QStringLiteral("database.mdb")); }

    // A database as a fresh build leaves it, copied from one built once for the whole run.
    LWTypeLibrary::ConnectionPtr openFresh() {
        EXPECT_TRUE(lw::test::writeFreshDatabase(dbPath()));
        return open();
    }

    LWTypeLibrary::ConnectionPtr open() {
        statuses.clear();
        cDataManager manager([this](const QString& text, const QString&) { reports << text; });
        QObject::connect(&manager, &cDataManager::StatusChange, [this](const QString& s) { statuses << s; });
        return manager.getConnection(dbPath());
    }

    static void run(const LWTypeLibrary::ConnectionPtr& c, const QString& sql, const QVariantList& params = {}) {
        c->Execute(sql, params, nullptr, lw::ado::adCmdText);
    }

    static QVariant value(const LWTypeLibrary::ConnectionPtr& c, const QString& sql, const QVariantList& params = {}) {
        auto rs = c->Execute(sql, params, nullptr, lw::ado::adCmdText);
        return rs->Eof() ? QVariant() : rs->Collect(0);
    }

    // Every row of `sql`, each row's values joined by "|".
    static QStringList rows(const LWTypeLibrary::ConnectionPtr& c, const QString& sql) {
        QStringList out;
        auto rs = c->Execute(sql, {}, nullptr, lw::ado::adCmdText);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->Fields().Count(); ++i)
                cells << rs->Collect(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // The error number of `f`; 0 when it succeeds.
    template <typename F> static long failureOf(F&& f) {
        try {
            f();
        } catch (const lw::Error& e) {
            return e.number();
        }
        return 0;
    }
};

} // namespace LWDataManager::test
