#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"
#include "platform/Clock.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for Qt values.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}

namespace lw::ado::test {

// A fresh database file in a temporary home, opened.
class AdoTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = home.file(QStringLiteral("database.mdb"));
        conn = Connection::create();
        conn->Create(path);
    }
    void exec(const QString& sql, const QVariantList& params = {}) { conn->Execute(sql, params); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        auto rs = conn->Execute(sql, params);
        return rs->Eof() ? QVariant() : rs->Fields()[0].Value();
    }

    lw::test::TempHome home;
    QString path;
    ConnectionPtr conn;
};

// The number of the lw::Error `f` throws, or 0 when it throws none.
template <typename F> long errorNumber(F&& f) {
    try {
        f();
    } catch (const lw::Error& e) {
        return e.number();
    }
    return 0;
}

// The description of the lw::Error `f` throws, or empty when it throws none.
template <typename F> QString errorDescription(F&& f) {
    try {
        f();
    } catch (const lw::Error& e) {
        return e.description();
    }
    return QString();
}

} // namespace lw::ado::test
