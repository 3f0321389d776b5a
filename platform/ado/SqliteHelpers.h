#pragma once

// Small helpers for the catalog's own statements: run one, read rows as text, keep a
// savepoint. Failures throw lw::Error through Errors.h.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

namespace lw::ado::detail {

inline const char* const CatalogSource = "ADOX.Catalog";

// Runs one statement that returns no rows wanted.
void exec(sqlite3* db, const QString& sql);

// Runs one statement with positional parameters; every value as text, Null as a null QString.
QList<QStringList> rows(sqlite3* db, const QString& sql, const QVariantList& params = {});

// The first column of the first row, or a null QString.
QString scalar(sqlite3* db, const QString& sql, const QVariantList& params = {});

// Throws lw::Error(number, description) with the catalog's source.
[[noreturn]] void fail(long number, const QString& description);

// A savepoint that rolls back unless released: a change is whole or not at all.
class Savepoint {
public:
    explicit Savepoint(sqlite3* db);
    ~Savepoint();
    void release();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

private:
    sqlite3* m_db;
    bool m_open = true;
};

} // namespace lw::ado::detail
