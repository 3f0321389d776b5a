#pragma once

// A fresh database file in a temporary home, with its catalog, for the catalog's tests.

#include "platform/Error.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Statement.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace lw::ado::test {

class CatalogFixture : public ::testing::Test {
protected:
    CatalogFixture() : connection(Connection::create())
    {
        connection->Create(home.file(QStringLiteral("database.mdb")));
    }

    void run(const QString& sql, const QVariantList& params = {})
    {
        connection->Execute(sql, params, nullptr, adCmdText);
    }

    // The first column of the first row of `sql`, as text.
    QString value(const QString& sql)
    {
        Statement st(connection->handle(), sql, QStringLiteral("test"));
        return st.step() ? st.column(0).toString() : QString();
    }

    // The error number `sql` fails with; 0 when it succeeds.
    long failure(const QString& sql, const QVariantList& params = {})
    {
        try {
            run(sql, params);
        } catch (const ::lw::Error& e) {
            lastError = e.description();
            return e.number();
        }
        return 0;
    }

    template <typename F>
    long failureOf(F&& f)
    {
        try {
            f();
        } catch (const ::lw::Error& e) {
            lastError = e.description();
            return e.number();
        }
        return 0;
    }

    static Column column(const QString& name, DataTypeEnum type, long size = 0,
                         const QString& dflt = QString(), bool required = false,
                         bool autoIncrement = false, const QString& rule = QString())
    {
        return Column{name, type, size, dflt, !required, autoIncrement, rule};
    }

    static Index primaryKey(const QStringList& columns)
    {
        return Index{QStringLiteral("PrimaryKey"), columns, true, true, false, adIndexNullsDisallow};
    }

    static Key relationship(const QString& name, const QString& column, const QString& related,
                            const QString& relatedColumn, RuleEnum update = adRINone,
                            RuleEnum del = adRINone)
    {
        return Key{name, adKeyForeign, {column}, related, {relatedColumn}, update, del};
    }

    lw::test::TempHome home;
    ConnectionPtr connection;
    QString lastError;
};

} // namespace lw::ado::test
