/*
 * Extends AdoTest with helpers the catalog tests share. They read one query result as text and
 * turn a thrown lw::Error into its number, keeping its description in lastError. They also build
 * Column, primary-key Index and foreign Key values with their less-used settings filled in.
 */
#pragma once

// The catalog's tests: a fresh database (AdoFixture.h) and builders for schema objects.

#include "platform/ado/Catalog.h"
#include "platform/ado/tests/AdoFixture.h"

namespace lw::ado::test {

class CatalogFixture : public AdoTest {
protected:
    QString value(const QString& sql) { return scalar(sql).toString(); }

    // The error number `f` fails with (0 when it succeeds); its description in lastError.
    template <typename F> long failureOf(F&& f) {
        // Only lw::Error is caught. On success lastError keeps whatever an earlier failure left in
        // it, so text read after a 0 result may be stale.
        try {
            f();
        } catch (const ::lw::Error& e) {
            lastError = e.description();
            return e.number();
        }
        return 0;
    }

    long failure(const QString& sql) {
        return failureOf([&] { exec(sql); });
    }

    static Column column(const QString& name, DataTypeEnum type, long size = 0, const QString& dflt = QString(),
                         bool required = false, bool autoIncrement = false, const QString& rule = QString()) {
        // required is stored inverted, so column(..., true) reads back with nullable false.
        return Column{name, type, size, dflt, !required, autoIncrement, rule};
    }

    static Index primaryKey(const QStringList& columns) {
        return Index{QStringLiteral("PrimaryKey"), columns, true, true, false, adIndexNullsDisallow};
    }

    static Key relationship(const QString& name, const QString& column, const QString& related,
                            const QString& relatedColumn, RuleEnum update = adRINone, RuleEnum del = adRINone) {
        return Key{name, adKeyForeign, {column}, related, {relatedColumn}, update, del};
    }

    QString lastError;
};

} // namespace lw::ado::test
